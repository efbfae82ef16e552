// Makes hidden and direction-changing code points of agent text visible as
// their U+ names, so that nothing the endpoint sends can hide or reorder text.

export const hiddenRanges: readonly (readonly [number, number])[] = [
  [0x0000, 0x0008],
  [0x000b, 0x000c],
  [0x000e, 0x001f],
  [0x007f, 0x009f],
  [0x00ad, 0x00ad],
  [0x061c, 0x061c],
  [0x200b, 0x200f],
  [0x202a, 0x202e],
  [0x2028, 0x2029],
  [0x2060, 0x2064],
  [0x2066, 0x2069],
  [0xfeff, 0xfeff],
  [0xfff9, 0xfffb],
  [0xe0000, 0xe007f],
];

export interface Escaped {
  text: string;
  escaped: boolean;
  codePoints: string[];
}

export function isHiddenCodePoint(codePoint: number): boolean {
  return hiddenRanges.some(([first, last]) => codePoint >= first && codePoint <= last);
}

export function codePointName(codePoint: number): string {
  return 'U+' + codePoint.toString(16).toUpperCase().padStart(4, '0');
}

export function escapeHidden(text: string): Escaped {
  const names = new Set<string>();
  let out = '';
  // for..of walks code points: a surrogate pair is one, a lone surrogate is
  // one as well and is copied unchanged.
  for (const ch of text) {
    const codePoint = ch.codePointAt(0) ?? 0;
    if (isHiddenCodePoint(codePoint)) {
      const name = codePointName(codePoint);
      names.add(name);
      out += '<' + name + '>';
    } else {
      out += ch;
    }
  }
  // Plain character order, not locale order: U+E00xx sorts before U+FEFF.
  const codePoints = [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  return { text: out, escaped: names.size > 0, codePoints };
}
