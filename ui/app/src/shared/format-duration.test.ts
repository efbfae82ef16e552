import { describe, expect, it } from 'vitest';
import { formatDuration } from './format-duration';

describe('formatDuration', () => {
  it.each([
    [0, '0s'],
    [1, '1s'],
    [59, '59s'],
    [60, '1m'],
    [61, '1m 1s'],
    [3599, '59m 59s'],
    [3600, '1h'],
    [3601, '1h 1s'],
    [3661, '1h 1m 1s'],
    [86399, '23h 59m 59s'],
    [86400, '1d'],
    // Seconds are dropped from a day on.
    [86401, '1d'],
    [90061, '1d 1h 1m'],
    [86400 + 59, '1d'],
    [2 * 86400 + 3600, '2d 1h'],
    [400 * 86400, '400d'],
    // A fraction of a second has no part of its own.
    [0.5, '0s'],
    [61.9, '1m 1s'],
  ])('%s seconds is %s', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });
});
