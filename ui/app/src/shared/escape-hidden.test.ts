import { describe, expect, it } from 'vitest';
import { codePointName, escapeHidden, hiddenRanges, isHiddenCodePoint } from './escape-hidden';

describe('isHiddenCodePoint', () => {
  // Each range's edges and the code points just outside them.
  const edges = hiddenRanges.flatMap(([first, last]) => [
    [first, true],
    [last, true],
    [first - 1, false],
    [last + 1, false],
  ]);
  // Neighbouring ranges touch nowhere except where the outside point is
  // itself hidden; drop those from the "outside" list.
  const cases = edges.filter(
    ([cp, hidden]) =>
      hidden || !hiddenRanges.some(([f, l]) => (cp as number) >= f && (cp as number) <= l),
  ) as [number, boolean][];

  it.each(cases)('U+%s is hidden: %s', (codePoint, hidden) => {
    expect(isHiddenCodePoint(codePoint)).toBe(hidden);
  });

  it.each([
    [0x09, false],
    [0x0a, false],
    [0x0d, false],
    [0x20, false],
    [0x41, false],
    [0xe9, false],
    [0x1f600, false],
    [0xd800, false],
    [0xdfff, false],
  ])('%i is hidden: %s', (codePoint, hidden) => {
    expect(isHiddenCodePoint(codePoint)).toBe(hidden);
  });
});

describe('codePointName', () => {
  it.each([
    [0x0, 'U+0000'],
    [0xad, 'U+00AD'],
    [0x202e, 'U+202E'],
    [0xfeff, 'U+FEFF'],
    [0xe0041, 'U+E0041'],
    [0x10ffff, 'U+10FFFF'],
  ])('%i is named %s', (codePoint, name) => {
    expect(codePointName(codePoint)).toBe(name);
  });
});

describe('escapeHidden', () => {
  it.each([
    ['plain text', 'plain text', []],
    ['', '', []],
    ['tab\tLF\nCR\r', 'tab\tLF\nCR\r', []],
    ['\u0000', '<U+0000>', ['U+0000']],
    ['a\u0007b', 'a<U+0007>b', ['U+0007']],
    ['\u000b\u000c', '<U+000B><U+000C>', ['U+000B', 'U+000C']],
    ['\u001b[31m', '<U+001B>[31m', ['U+001B']],
    ['\u007f\u0085\u009f', '<U+007F><U+0085><U+009F>', ['U+007F', 'U+0085', 'U+009F']],
    ['soft\u00adhyphen', 'soft<U+00AD>hyphen', ['U+00AD']],
    ['\u061c', '<U+061C>', ['U+061C']],
    ['zero\u200bwidth', 'zero<U+200B>width', ['U+200B']],
    ['invoice\u202etxt.exe', 'invoice<U+202E>txt.exe', ['U+202E']],
    ['line\u2028para\u2029', 'line<U+2028>para<U+2029>', ['U+2028', 'U+2029']],
    ['\u2060\u2064', '<U+2060><U+2064>', ['U+2060', 'U+2064']],
    ['\u2066isolate\u2069', '<U+2066>isolate<U+2069>', ['U+2066', 'U+2069']],
    ['\ufeffbom', '<U+FEFF>bom', ['U+FEFF']],
    ['\ufff9\ufffb', '<U+FFF9><U+FFFB>', ['U+FFF9', 'U+FFFB']],
    ['tag\u{E0041}', 'tag<U+E0041>', ['U+E0041']],
    ['\u{E007F}', '<U+E007F>', ['U+E007F']],
    // Names of five digits sort before U+FEFF and U+FFF9 in plain order.
    ['\ufeff\u{E0041}\ufff9', '<U+FEFF><U+E0041><U+FFF9>', ['U+E0041', 'U+FEFF', 'U+FFF9']],
    // Repeats are replaced every time but named once.
    ['\u200b\u200b', '<U+200B><U+200B>', ['U+200B']],
    // Visible code points beyond the basic plane and lone surrogates pass.
    ['emoji \u{1F600}', 'emoji \u{1F600}', []],
    ['lone \ud800 high', 'lone \ud800 high', []],
    ['lone \udc00 low', 'lone \udc00 low', []],
    ['\u00a0\u00ae\u200a\u2070', '\u00a0\u00ae\u200a\u2070', []],
  ])('%j escapes to %j', (input, text, codePoints) => {
    const result = escapeHidden(input);
    expect(result).toEqual({ text, escaped: codePoints.length > 0, codePoints });
  });
});
