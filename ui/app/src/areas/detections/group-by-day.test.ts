import { afterEach, describe, expect, it } from 'vitest';
import type { Finding } from '../../contract/page-json';
import { richFindings } from '../../../tests/fixtures/findings';
import { groupByDay } from './group-by-day';

const at = (...times: string[]): Finding[] =>
  times.map((observed_at, i) => ({ ...(richFindings.findings[0] as Finding), finding_id: `g-${i}`, observed_at }));

const shape = (list: Finding[], locale?: string) =>
  groupByDay(list, locale).map((group) => [group.day, group.findings.map((finding) => finding.finding_id)]);

// The day is the computer's: the zone is switched for the process, as the
// machine's own setting would be.
function inZone(zone: string) {
  process.env.TZ = zone;
}

afterEach(() => inZone('UTC'));

describe('groupByDay', () => {
  it.each<[string, string, [string, string[]][]]>([
    [
      'UTC',
      'UTC',
      [
        ['Sunday 1 March', ['f-1', 'f-2']],
        ['Saturday 28 February', ['f-3']],
        ['Sunday 1 March', ['f-4']],
        ['Undated', ['f-5']],
        ['Friday 27 February', ['f-1']],
      ],
    ],
    [
      // 13 hours ahead: the Saturday evening finding moves over midnight and
      // the first four fall on one day.
      'Auckland',
      'Pacific/Auckland',
      [
        ['Sunday 1 March', ['f-1', 'f-2', 'f-3', 'f-4']],
        ['Undated', ['f-5']],
        ['Saturday 28 February', ['f-1']],
      ],
    ],
    [
      // 5 hours behind: the finding five minutes after midnight UTC is Saturday.
      'New York',
      'America/New_York',
      [
        ['Sunday 1 March', ['f-1']],
        ['Saturday 28 February', ['f-2', 'f-3']],
        ['Sunday 1 March', ['f-4']],
        ['Undated', ['f-5']],
        ['Friday 27 February', ['f-1']],
      ],
    ],
  ])('the rich answer in %s', (_name, zone, groups) => {
    inZone(zone);
    expect(shape(richFindings.findings)).toEqual(groups);
  });

  it('midnight itself opens the new day', () => {
    expect(shape(at('2026-02-28T23:59:59Z', '2026-03-01T00:00:00Z'))).toEqual([
      ['Saturday 28 February', ['g-0']],
      ['Sunday 1 March', ['g-1']],
    ]);
  });

  it('an offset time is placed by its instant, not by the digits written', () => {
    expect(shape(at('2026-03-01T01:30:00+02:00', '2026-02-28T23:30:00Z'))).toEqual([
      ['Saturday 28 February', ['g-0', 'g-1']],
    ]);
  });

  it('Monday, Tuesday, Monday gives three groups; unreadable times share "Undated" when adjacent', () => {
    expect(shape(at('2026-03-02T10:00:00Z', '2026-03-03T10:00:00Z', '2026-03-02T11:00:00Z', '', 'soon'))).toEqual([
      ['Monday 2 March', ['g-0']],
      ['Tuesday 3 March', ['g-1']],
      ['Monday 2 March', ['g-2']],
      ['Undated', ['g-3', 'g-4']],
    ]);
  });

  it('a time that is not a text is undated', () => {
    const list = at('2026-03-02T10:00:00Z');
    (list[0] as unknown as { observed_at: unknown }).observed_at = 12;
    expect(shape(list)).toEqual([['Undated', ['g-0']]]);
  });

  it('another locale writes its own day text; none given means en-GB', () => {
    const list = at('2026-03-02T10:00:00Z');
    expect(shape(list, 'en-US')).toEqual([['Monday, March 2', ['g-0']]]);
    expect(shape(list, '')).toEqual([['Monday 2 March', ['g-0']]]);
  });

  it('an empty list has no groups', () => {
    expect(groupByDay([])).toEqual([]);
  });
});
