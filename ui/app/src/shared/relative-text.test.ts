import { describe, expect, it } from 'vitest';
import { relativeText } from './relative-text';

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
