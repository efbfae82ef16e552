import { memo, type ReactNode } from 'react';
import type { Finding } from '../../contract/page-json';
import type { Now } from '../../shared/page-clock';
import { FindingItem } from './finding-item';

export interface FindingRunProps {
  /** The day's findings and their keys. */
  findings: readonly Finding[];
  keys: readonly string[];
  /** The positions in the day that this run draws, from and up to. */
  from: number;
  to: number;
  /** The part of this run in or near view, from and up to; empty (0, 0) when none is. */
  nearFrom: number;
  nearTo: number;
  now: Now;
  locale?: string;
}

// A stretch of one day's findings. Drawn again only when the stretch grows
// or the part of it near view changes, so a long list that grows at its end,
// or is scrolled, does not go through all its findings each time.
export const FindingRun = memo(function FindingRun({
  findings,
  keys,
  from,
  to,
  nearFrom,
  nearTo,
  now,
  locale,
}: FindingRunProps) {
  const items: ReactNode[] = [];
  for (let position = from; position < to; position += 1) {
    items.push(
      <FindingItem
        key={keys[position]}
        finding={findings[position] as Finding}
        now={now}
        locale={locale}
        offscreen={position < nearFrom || position >= nearTo}
      />,
    );
  }
  return items;
});
