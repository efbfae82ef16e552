import { localeOrDefault, relativeTimeFormat } from './locale';

// Longest first; there are no weeks and no months.
const units: readonly (readonly [Intl.RelativeTimeFormatUnit, number])[] = [
  ['year', 31536000],
  ['day', 86400],
  ['hour', 3600],
  ['minute', 60],
  ['second', 1],
];

// The texts already written, per locale: a long list asks for the same few
// ages again at every status read, and formatting one costs microseconds.
// Bounded, since a time far off gives texts of its own.
const written = new Map<string, Map<string, string>>();
const mostWritten = 4096;

function textsFor(locale: string): Map<string, string> {
  let texts = written.get(locale);
  if (texts === undefined) {
    texts = new Map();
    written.set(locale, texts);
  }
  return texts;
}

const unitOf = (seconds: number) => units.find(([, length]) => length <= Math.abs(seconds)) ?? (['second', 1] as const);

// `seconds` is positive for the past ("3 hours ago") and negative for the
// future ("in 2 minutes").
export function relativeText(seconds: number, locale?: string): string {
  const [unit, length] = unitOf(seconds);
  // The unit is chosen before rounding, so 59.6 s is "60 seconds ago";
  // Math.round takes halves towards positive infinity.
  const rounded = -Math.round(seconds / length);
  const value = rounded === 0 ? 0 : rounded;
  const chosen = localeOrDefault(locale);
  const texts = textsFor(chosen);
  const key = `${value} ${unit}`;
  let text = texts.get(key);
  if (text === undefined) {
    if (texts.size >= mostWritten) texts.clear();
    text = relativeTimeFormat(chosen).format(value, unit);
    texts.set(key, text);
  }
  return text;
}

/**
 * The last instant, in milliseconds, through which the age of `at` reads as
 * it does at `now`: a millisecond before the rounding next turns or the age
 * crosses into another unit. A clock can leave the age alone until then, so
 * an age in days is not worked out again at every status read.
 */
export function ageTextUnchangedUntil(at: number, now: number): number {
  const seconds = (now - at) / 1000;
  if (Number.isNaN(seconds)) return Number.POSITIVE_INFINITY;
  const [, length] = unitOf(seconds);
  // Math.round keeps one value over [k - 0.5, k + 0.5).
  let next = (Math.round(seconds / length) + 0.5) * length;
  for (const [unit, size] of units) {
    // Under a second is written in seconds too, so that size turns nothing.
    if (unit === 'second') continue;
    // A past age takes the larger unit at its size; a coming one keeps it
    // until just after.
    if (size > seconds && size < next) next = size;
    if (-size >= seconds && -size < next) next = -size;
  }
  return at + next * 1000 - 1;
}
