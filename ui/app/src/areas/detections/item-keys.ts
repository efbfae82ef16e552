/**
 * React keys from identifiers that the endpoint may repeat: the first
 * occurrence keeps its identifier, later ones get an occurrence number, so no
 * item is merged with or dropped for another.
 */
export function itemKeys(ids: readonly unknown[]): string[] {
  const used = new Set<string>();
  // Where the numbering of each identifier goes on, so a long run of one
  // identifier does not try every earlier number again for each repeat.
  const nextNumber = new Map<string, number>();
  return ids.map((id) => {
    const text = String(id);
    let key = text;
    let n = nextNumber.get(text) ?? 1;
    while (used.has(key)) {
      key = `${text}\u0000${n}`;
      n += 1;
    }
    nextNumber.set(text, n);
    used.add(key);
    return key;
  });
}
