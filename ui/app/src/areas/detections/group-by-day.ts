import type { Finding } from '../../contract/page-json';
import { localeOrDefault } from '../../shared/locale';

export const undatedText = 'Undated';

export interface DayGroup {
  day: string;
  findings: Finding[];
}

/**
 * Consecutive runs of findings that fall on the same local day, in the
 * answer's order. Nothing is sorted, so a day may head more than one run.
 */
export function groupByDay(list: readonly Finding[], locale?: string): DayGroup[] {
  // Made for each call: a formatter keeps the time zone it was made in.
  const format = new Intl.DateTimeFormat(localeOrDefault(locale), {
    weekday: 'long',
    day: 'numeric',
    month: 'long',
  });
  // The heading depends only on the local date, so each date is written once
  // however many findings fall on it.
  const headings = new Map<number, string>();
  const groups: DayGroup[] = [];
  let last: DayGroup | undefined;
  for (const finding of list) {
    const at = typeof finding.observed_at === 'string' ? Date.parse(finding.observed_at) : Number.NaN;
    let day = undatedText;
    if (!Number.isNaN(at)) {
      const date = new Date(at);
      const key = (date.getFullYear() * 16 + date.getMonth()) * 32 + date.getDate();
      day = headings.get(key) ?? format.format(at);
      headings.set(key, day);
    }
    if (last !== undefined && last.day === day) {
      last.findings.push(finding);
    } else {
      last = { day, findings: [finding] };
      groups.push(last);
    }
  }
  return groups;
}
