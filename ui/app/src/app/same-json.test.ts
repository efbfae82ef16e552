import { describe, expect, it } from 'vitest';
import { calmSnapshot, copyOf, richSnapshot } from '../../tests/fixtures/snapshots';
import { sameJson } from './same-json';

describe('sameJson', () => {
  it.each<[string, unknown, unknown, boolean]>([
    ['a snapshot and its copy', calmSnapshot, copyOf(calmSnapshot), true],
    ['two different snapshots', calmSnapshot, richSnapshot, false],
    ['keys in another order', { a: 1, b: [1, { c: null }] }, { b: [1, { c: null }], a: 1 }, true],
    ['a value changed deep inside', { a: { b: [1, 2, { c: 'x' }] } }, { a: { b: [1, 2, { c: 'y' }] } }, false],
    ['a key more', { a: 1 }, { a: 1, b: 2 }, false],
    ['a key missing on the left', { a: 1, b: 2 }, { a: 1, c: 2 }, false],
    ['null against a missing key', { a: 1, b: null }, { a: 1, c: undefined }, false],
    ['null against an object', { a: null }, { a: {} }, false],
    ['an array against an object with index keys', [1, 2], { 0: 1, 1: 2 }, false],
    ['arrays of other lengths', [1, 2], [1, 2, 3], false],
    ['the same elements in another order', [1, 2], [2, 1], false],
    ['a number against its text', { a: 1 }, { a: '1' }, false],
    ['false against 0', false, 0, false],
    ['a key named __proto__ on both', JSON.parse('{"__proto__": {"x": 1}}'), JSON.parse('{"__proto__": {"x": 1}}'), true],
    ['a key named __proto__ on one only', JSON.parse('{"__proto__": {"x": 1}}'), {}, false],
  ])('%s: %s', (_name, a, b, same) => {
    expect(sameJson(a, b)).toBe(same);
    expect(sameJson(b, a)).toBe(same);
  });

  it('tells a changed counter in a snapshot', () => {
    const later = copyOf(calmSnapshot);
    later.detection.matches += 1;
    expect(sameJson(calmSnapshot, later)).toBe(false);
  });
});
