import { localeOrDefault } from './locale';

// Longest first; there are no weeks and no months.
const units: readonly (readonly [Intl.RelativeTimeFormatUnit, number])[] = [
  ['year', 31536000],
  ['day', 86400],
  ['hour', 3600],
  ['minute', 60],
  ['second', 1],
];

// One formatter per locale: building one costs more than formatting with it,
// and a long list formats an age for every row at every render.
const formatters = new Map<string, Intl.RelativeTimeFormat>();

function formatterFor(locale: string): Intl.RelativeTimeFormat {
  let formatter = formatters.get(locale);
  if (formatter === undefined) {
    formatter = new Intl.RelativeTimeFormat(locale, { numeric: 'auto' });
    formatters.set(locale, formatter);
  }
  return formatter;
}

// `seconds` is positive for the past ("3 hours ago") and negative for the
// future ("in 2 minutes").
export function relativeText(seconds: number, locale?: string): string {
  const size = Math.abs(seconds);
  const [unit, length] = units.find(([, length]) => length <= size) ?? ['second', 1];
  // The unit is chosen before rounding, so 59.6 s is "60 seconds ago";
  // Math.round takes halves towards positive infinity.
  const value = -Math.round(seconds / length);
  const formatter = formatterFor(localeOrDefault(locale));
  return formatter.format(value === 0 ? 0 : value, unit);
}
