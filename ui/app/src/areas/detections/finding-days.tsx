import { useMemo, useRef, type ReactNode } from 'react';
import type { Finding } from '../../contract/page-json';
import type { Now } from '../../shared/page-clock';
import { FindingRun } from './finding-run';
import { groupByDay } from './group-by-day';
import { useGrowingCount } from './growing-count';
import { itemKeys } from './item-keys';
import { useItemsInView } from './items-in-view';

export interface FindingDaysProps {
  list: readonly Finding[];
  now: Now;
  locale?: string;
}

// Findings drawn by one FindingRun.
const runLength = 50;

// The findings in document order: the items of each day's list.
function findingElements(holder: Element): Element[] {
  const found: Element[] = [];
  for (const day of holder.children) {
    if (day.classList.contains('lk-finding-day') && day.lastElementChild !== null) {
      found.push(...day.lastElementChild.children);
    }
  }
  return found;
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
  const inView = useItemsInView(firstDay, findingElements, drawn);
  const days: ReactNode[] = [];
  let start = 0;
  for (const [index, group] of groups.entries()) {
    const shown = Math.min(drawn - start, group.findings.length);
    if (shown <= 0) continue;
    const offset = start;
    start += shown;
    const runs: ReactNode[] = [];
    for (let from = 0; from < shown; from += runLength) {
      const to = Math.min(shown, from + runLength);
      const nearFrom = Math.max(from, inView.first - offset);
      const nearTo = Math.min(to, inView.last - offset + 1);
      const near = nearFrom < nearTo;
      runs.push(
        <FindingRun
          key={from}
          findings={group.findings}
          keys={group.keys}
          from={from}
          to={to}
          nearFrom={near ? nearFrom : 0}
          nearTo={near ? nearTo : 0}
          now={now}
          locale={locale}
        />,
      );
    }
    days.push(
      <section className="lk-finding-day" key={`${index}\u0000${group.day}`} ref={index === 0 ? firstDay : undefined}>
        <h4 className="lk-finding-day__label">{group.day}</h4>
        <ul className="lk-finding-list">{runs}</ul>
      </section>,
    );
  }
  return days;
}
