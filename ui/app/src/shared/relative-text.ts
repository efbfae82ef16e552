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

// `seconds` is positive for the past ("3 hours ago") and negative for the
// future ("in 2 minutes").
export function relativeText(seconds: number, locale?: string): string {
  const size = Math.abs(seconds);
  const [unit, length] = units.find(([, length]) => length <= size) ?? ['second', 1];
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
