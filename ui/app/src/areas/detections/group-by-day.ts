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
  const format = new Intl.DateTimeFormat(localeOrDefault(locale), {
    weekday: 'long',
    day: 'numeric',
    month: 'long',
  });
  const groups: DayGroup[] = [];
  let last: DayGroup | undefined;
  for (const finding of list) {
    const at = typeof finding.observed_at === 'string' ? Date.parse(finding.observed_at) : Number.NaN;
    const day = Number.isNaN(at) ? undatedText : format.format(at);
    if (last !== undefined && last.day === day) {
      last.findings.push(finding);
    } else {
      last = { day, findings: [finding] };
      groups.push(last);
    }
  }
  return groups;
}
