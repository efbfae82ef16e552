import { relativeText } from './relative-text';
import { Unavailable } from './unavailable';

export interface RelativeTimeProps {
  at: string | null | undefined;
  now: Date | number;
  locale?: string;
}

// No timer of its own: the age is computed again on every render, and every
// status read renders again.
export function RelativeTime({ at, now, locale }: RelativeTimeProps) {
  if (at === null || at === undefined || at === '') return <Unavailable />;
  const when = Date.parse(at);
  const current = typeof now === 'number' ? now : now.getTime();
  if (Number.isNaN(when) || Number.isNaN(current)) {
    return <Unavailable because="the timestamp could not be read" />;
  }
  return (
    <span className="lk-age">
      <time className="lk-age__relative" dateTime={at}>
        {relativeText((current - when) / 1000, locale)}
      </time>
    </span>
  );
}
