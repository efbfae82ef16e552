import { describe, expect, it } from 'vitest';
import { firstIndexWhere } from './items-in-view';

describe('firstIndexWhere', () => {
  it.each<[string, boolean[], number]>([
    ['nothing to look at', [], 0],
    ['holds from the start', [true, true, true], 0],
    ['never holds', [false, false, false], 3],
    ['holds from the middle', [false, false, true, true], 2],
    ['holds for the last only', [false, false, false, false, true], 4],
    ['one that holds', [true], 0],
    ['one that does not', [false], 1],
  ])('%s', (_name, holds, index) => {
    expect(firstIndexWhere(holds.length, (i) => holds[i] as boolean)).toBe(index);
  });
});
