import { describe, expect, it } from 'vitest';
import { errorCodes, errorTextOf, errorTexts } from './endpoint-errors';

describe('errorTextOf', () => {
  it.each(errorCodes.map((code) => [code]))('%s: its own texts', (code) => {
    expect(errorTextOf(code)).toBe(errorTexts[code]);
  });

  // A stray word, including the names every object inherits, reads as refused.
  it.each([['busy'], [''], ['Refused'], ['toString'], ['constructor'], ['__proto__'], ['hasOwnProperty']])(
    '%j: the texts of refused',
    (word) => {
      expect(errorTextOf(word)).toBe(errorTexts.refused);
    },
  );
});
