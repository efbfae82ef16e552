import { useCallback } from 'react';
import { useInstant, type Now } from './page-clock';
import { ageTextUnchangedUntil, relativeText } from './relative-text';
import { Unavailable } from './unavailable';

export interface RelativeTimeProps {
  at: string | null | undefined;
  /** A fixed instant, or the page's clock, read at each render and ticking between them. */
  now: Now;
  locale?: string;
}

// No timer of its own: the age is worked out at each render, and again when
// the page clock ticks past the instant its text can next change.
export function RelativeTime({ at, now, locale }: RelativeTimeProps) {
  // Nothing, or the empty text, is a time not reported.
  const when = at ? Date.parse(at) : Number.NaN;
  const unchangedUntil = useCallback((current: number) => ageTextUnchangedUntil(when, current), [when]);
  const text = useInstant(
    now,
    (current) => (Number.isNaN(when) || Number.isNaN(current) ? undefined : relativeText((current - when) / 1000, locale)),
    unchangedUntil,
  );
  if (!at) return <Unavailable />;
  if (text === undefined) return <Unavailable because="the timestamp could not be read" />;
  return (
    <span className="lk-age">
      <time className="lk-age__relative" dateTime={at}>
        {text}
      </time>
    </span>
  );
}
