import { describe, expect, it } from 'vitest';
import { projectionBalance } from './projection-balance';

describe('projectionBalance', () => {
  it.each([
    ['balanced', 100, 70, 30, 0],
    ['records missing', 100, 60, 30, -10],
    ['records counted twice', 100, 80, 30, 10],
    ['all zero', 0, 0, 0, 0],
    ['input missing', undefined, 70, 30, undefined],
    ['projected missing', 100, undefined, 30, undefined],
    ['withheld missing', 100, 70, undefined, undefined],
  ])('%s', (_name, input, projected, withheld, balance) => {
    expect(projectionBalance(input, projected, withheld)).toBe(balance);
  });
});
