/**
 * React keys from identifiers that the endpoint may repeat: the first
 * occurrence keeps its identifier, later ones get an occurrence number, so no
 * item is merged with or dropped for another.
 */
export function itemKeys(ids: readonly unknown[]): string[] {
  const used = new Set<string>();
  return ids.map((id) => {
    const text = String(id);
    let key = text;
    for (let n = 1; used.has(key); n += 1) key = `${text}\u0000${n}`;
    used.add(key);
    return key;
  });
}
