/**
 * Projected plus withheld minus input: 0 when the projector accounted for
 * every record, negative when records went missing, positive when some were
 * counted twice. None when any figure is missing.
 */
export function projectionBalance(
  input: number | undefined,
  projected: number | undefined,
  withheld: number | undefined,
): number | undefined {
  if (input === undefined || projected === undefined || withheld === undefined) return undefined;
  return projected + withheld - input;
}
