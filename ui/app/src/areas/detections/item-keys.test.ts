import { afterEach, describe, expect, it, vi } from 'vitest';
import { itemKeys } from './item-keys';

describe('itemKeys', () => {
  it.each<[string, unknown[], string[]]>([
    ['distinct identifiers keep themselves', ['f-1', 'f-2', 'f-3'], ['f-1', 'f-2', 'f-3']],
    ['repeats are numbered in order', ['f-1', 'f-2', 'f-1', 'f-1'], ['f-1', 'f-2', 'f-1\u00001', 'f-1\u00002']],
    [
      'an identifier that looks like a numbered repeat is not merged with one',
      ['f-1', 'f-1', 'f-1\u00001', 'f-1'],
      ['f-1', 'f-1\u00001', 'f-1\u00001\u00001', 'f-1\u00002'],
    ],
    ['an identifier that is not a text is keyed by its text', [7, '7', null], ['7', '7\u00001', 'null']],
  ])('%s', (_name, ids, keys) => {
    expect(itemKeys(ids)).toEqual(keys);
  });

  afterEach(() => {
    vi.restoreAllMocks();
  });

  // An answer may repeat one identifier thousands of times, and the keys are
  // worked out again at every status read: the work must grow with the number
  // of items, not with its square.
  it('one identifier repeated many times costs a few lookups per item', () => {
    const count = 2000;
    const has = vi.spyOn(Set.prototype, 'has');
    const keys = itemKeys(Array.from({ length: count }, () => 'f-1'));
    const lookups = has.mock.calls.length;
    has.mockRestore();
    expect(new Set(keys).size).toBe(count);
    expect(lookups).toBeLessThanOrEqual(3 * count);
  });
});
