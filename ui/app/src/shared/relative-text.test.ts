import { describe, expect, it } from 'vitest';
import { ageTextUnchangedUntil, relativeText } from './relative-text';

describe('relativeText', () => {
  it.each([
    [0, 'now'],
    [-0, 'now'],
    [0.4, 'now'],
    [-0.4, 'now'],
    [0.5, '1 second ago'],
    [1, '1 second ago'],
    [59, '59 seconds ago'],
    // The unit is chosen before rounding.
    [59.6, '60 seconds ago'],
    [60, '1 minute ago'],
    [89, '1 minute ago'],
    [90, '2 minutes ago'],
    [3599, '60 minutes ago'],
    [3600, '1 hour ago'],
    [86399, '24 hours ago'],
    [86400, 'yesterday'],
    [172800, '2 days ago'],
    [364 * 86400, '364 days ago'],
    [31535999, '365 days ago'],
    [31536000, 'last year'],
    [3 * 31536000, '3 years ago'],
    [-1, 'in 1 second'],
    [-59, 'in 59 seconds'],
    [-60, 'in 1 minute'],
    [-120, 'in 2 minutes'],
    [-3599, 'in 60 minutes'],
    [-3600, 'in 1 hour'],
    [-86399, 'in 24 hours'],
    [-86400, 'tomorrow'],
    [-31536000, 'next year'],
    // Halves go towards positive infinity before the sign is turned.
    [-90, 'in 1 minute'],
    [-1.5, 'in 1 second'],
  ])('%s seconds reads %j', (seconds, text) => {
    expect(relativeText(seconds)).toBe(text);
  });

  it('formats for a locale it is given', () => {
    expect(relativeText(7200, 'de-DE')).toBe('vor 2 Stunden');
  });

  it('keeps the texts of each locale apart', () => {
    expect([relativeText(10800, 'de-DE'), relativeText(10800), relativeText(10800, 'de-DE')]).toEqual([
      'vor 3 Stunden',
      '3 hours ago',
      'vor 3 Stunden',
    ]);
  });
});

describe('ageTextUnchangedUntil', () => {
  const at = Date.parse('2026-12-15T12:00:00Z');
  const textAt = (instant: number) => relativeText((instant - at) / 1000);
  const day = 86400;
  const year = 31536000;

  // Ages in seconds, past and coming, beside each unit's size and each turn of
  // the rounding, where a late answer would leave a stale text on screen.
  it.each([
    0, 0.2, 0.499, 0.5, 1, 1.2, 59.4, 59.5, 59.999, 60, 60.001, 89.999, 90, 3599.4, 3599.6, 3600, 86399.6, day,
    day + 1, 1.49 * day, 1.5 * day, 200 * day, 364.6 * day, year - 1, year, 2.5 * year - 1, 40 * year,
    -0.2, -0.5, -0.501, -1, -59.4, -59.5, -60, -60.001, -90, -3600, -3600.5, -day, -day - 1, -1.5 * day, -year,
    -year - 0.25,
  ])('an age of %s s reads the same through the instant given, and differs just after', (seconds) => {
    const now = at + seconds * 1000;
    const until = ageTextUnchangedUntil(at, now);
    const text = textAt(now);
    const span = until - now;
    for (let step = 0; step <= 64; step += 1) expect(textAt(now + (span * step) / 64)).toBe(text);
    expect(textAt(until + 2)).not.toBe(text);
  });

  it('leaves an age that cannot be read unchanged for ever', () => {
    expect(ageTextUnchangedUntil(Number.NaN, at)).toBe(Number.POSITIVE_INFINITY);
  });
});
