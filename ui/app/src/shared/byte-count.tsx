import { formatBytes } from './format-bytes';
import { Unavailable } from './unavailable';

export interface ByteCountProps {
  value: number | null | undefined;
}

export function ByteCount({ value }: ByteCountProps) {
  if (value === null || value === undefined) return <Unavailable />;
  return (
    <span className="lk-count" title={`${value} B`}>
      {formatBytes(value)}
    </span>
  );
}
