import { useMemo, useRef } from 'react';
import type { Finding } from '../../contract/page-json';
import type { Now } from '../../shared/page-clock';
import { FindingItem } from './finding-item';
import { groupByDay } from './group-by-day';
import { useGrowingCount } from './growing-count';
import { itemKeys } from './item-keys';
import { useItemsInView } from './items-in-view';

export interface FindingDaysProps {
  list: readonly Finding[];
  now: Now;
  locale?: string;
}

// Each run of one day, with its heading and its findings. A long list is
// drawn a screenful first and the rest in steps (useGrowingCount), and the
// findings far from view are marked so that their marks keep still.
export function FindingDays({ list, now, locale }: FindingDaysProps) {
  const groups = useMemo(
    () =>
      groupByDay(list, locale).map((group) => ({
        ...group,
        keys: itemKeys(group.findings.map((finding) => finding.finding_id)),
      })),
    [list, locale],
  );
  const drawn = useGrowingCount(list, list.length);
  const firstDay = useRef<HTMLElement>(null);
  const inView = useItemsInView(firstDay, 'lk-finding', drawn);
  let start = 0;
  return groups.map((group, index) => {
    const shown = Math.min(drawn - start, group.findings.length);
    if (shown <= 0) return null;
    const offset = start;
    start += shown;
    return (
      <section className="lk-finding-day" key={`${index}\u0000${group.day}`} ref={index === 0 ? firstDay : undefined}>
        <h4 className="lk-finding-day__label">{group.day}</h4>
        <ul className="lk-finding-list">
          {group.findings.slice(0, shown).map((finding, position) => (
            <FindingItem
              key={group.keys[position]}
              finding={finding}
              now={now}
              locale={locale}
              offscreen={offset + position < inView.first || offset + position > inView.last}
            />
          ))}
        </ul>
      </section>
    );
  });
}
