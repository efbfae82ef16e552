// The page never passes a locale of its own: every number and time is
// formatted for en-GB.
export const defaultLocale = 'en-GB';

export function localeOrDefault(locale?: string): string {
  return locale || defaultLocale;
}

// The page's formatters of numbers and relative times, one of each per
// locale: building one costs far more than formatting with it, and a long
// list formats for every row. (A date formatter keeps the time zone of its
// making, so day headings take a new one each time.)
function cachedPerLocale<F>(make: (locale: string) => F): (locale?: string) => F {
  const made = new Map<string, F>();
  return (locale) => {
    const key = localeOrDefault(locale);
    let formatter = made.get(key);
    if (formatter === undefined) {
      formatter = make(key);
      made.set(key, formatter);
    }
    return formatter;
  };
}

/** Counts: digit groups as the locale writes them (en-GB: 1,234,567). */
export const numberFormat = cachedPerLocale((locale) => new Intl.NumberFormat(locale));

/** Relative times in the "auto" style: "yesterday", "3 hours ago", "now". */
export const relativeTimeFormat = cachedPerLocale((locale) => new Intl.RelativeTimeFormat(locale, { numeric: 'auto' }));
