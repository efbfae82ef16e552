import { formatDuration } from './format-duration';
import { Unavailable } from './unavailable';

export interface DurationProps {
  seconds: number | null | undefined;
}

export function Duration({ seconds }: DurationProps) {
  if (seconds === null || seconds === undefined) return <Unavailable />;
  return <span className="lk-count">{formatDuration(seconds)}</span>;
}
