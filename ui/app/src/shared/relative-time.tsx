import { useInstant, type Now } from './page-clock';
import { relativeText } from './relative-text';
import { Unavailable } from './unavailable';

export interface RelativeTimeProps {
  at: string | null | undefined;
  /** A fixed instant, or the page's clock, which each status read moves on. */
  now: Now;
  locale?: string;
}

// No timer of its own: the age is worked out again whenever `now` moves on.
export function RelativeTime({ at, now, locale }: RelativeTimeProps) {
  // Nothing, or the empty text, is a time not reported.
  const when = at ? Date.parse(at) : Number.NaN;
  const text = useInstant(now, (current) =>
    Number.isNaN(when) || Number.isNaN(current) ? undefined : relativeText((current - when) / 1000, locale),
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
