import { numberFormat } from './locale';
import { Unavailable } from './unavailable';

export interface CountProps {
  value: number | null | undefined;
  lowerBound?: boolean;
  locale?: string;
}

export function Count({ value, lowerBound, locale }: CountProps) {
  if (value === null || value === undefined) return <Unavailable />;
  const text = numberFormat(locale).format(value);
  if (lowerBound) {
    return (
      <span className="lk-count lk-count--lower-bound" data-lower-bound="true">
        {'at least ' + text}
      </span>
    );
  }
  return <span className="lk-count">{text}</span>;
}
