// The page never passes a locale of its own: every number and time is
// formatted for en-GB.
export const defaultLocale = 'en-GB';

export function localeOrDefault(locale?: string): string {
  return locale || defaultLocale;
}
