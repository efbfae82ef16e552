import { render, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { FindingsResponseBody } from '../../contract/page-json';
import type { ErrorCode } from '../../shared/endpoint-errors';
import { emptyFindings, manyFindings, richFindings } from '../../../tests/fixtures/findings';
import { fixtureNow } from '../../../tests/fixtures/snapshots';
import { FindingsList } from './findings-list';
import { groupByDay } from './group-by-day';

function list(findings?: FindingsResponseBody, failure?: ErrorCode) {
  const { container } = render(<FindingsList findings={findings} failure={failure} now={fixtureNow} locale="en-GB" />);
  return container.querySelector('section.lk-section') as HTMLElement;
}

const notes = (root: Element) => [...root.querySelectorAll(':scope > p')].map((p) => p.textContent);

const notRead =
  'This list has not been read yet. It is asked for separately from the summary above, so a window that can show the counts may not yet have asked for the detail behind them.';
const nothing =
  'Nothing is being reported. That is what the loaded rules concluded — not a measurement of what is on your computer, since a rule nobody wrote cannot conclude anything. It also does not mean nothing was ever found: older findings are retired to make room, and this window cannot tell an empty record from a quiet one.';
const record =
  'What this computer still holds. Older findings are retired to make room, so this is a record rather than a complete history, and a short list is not the same as a quiet computer.';

describe('FindingsList', () => {
  it.each<[string, FindingsResponseBody | undefined, ErrorCode | undefined, string[]]>([
    ['not read', undefined, undefined, [notRead]],
    ['empty', emptyFindings, undefined, [nothing]],
    ['empty with some omitted: only the empty note', { ...emptyFindings, omitted_by_limit: 3 }, undefined, [nothing]],
    [
      'a failed read',
      undefined,
      'denied',
      [
        'This list could not be read — The Larkspire service knows who you are, and this account is not permitted to read endpoint state. It is asked for again the next time this area is opened.',
      ],
    ],
    [
      'a failed read with a code the page does not know',
      undefined,
      'busy' as ErrorCode,
      [
        'This list could not be read — A Larkspire service is present but is not accepting connections. It is asked for again the next time this area is opened.',
      ],
    ],
    ['an answer after a failure wins', emptyFindings, 'refused', [nothing]],
  ])('%s', (_name, findings, failure, expected) => {
    const section = list(findings, failure);
    expect(section.querySelector('h3')).toHaveTextContent('What has been found');
    expect(notes(section)).toEqual(expected);
    expect(section.querySelector('.lk-finding-day')).toBeNull();
  });

  it('the rich answer: record note, runs of days with their items, the bounded-answer note', () => {
    const section = list(richFindings);
    const days = [...section.querySelectorAll('section.lk-finding-day')].map((day) => [
      day.querySelector('h4.lk-finding-day__label')?.textContent,
      day.querySelectorAll('ul.lk-finding-list > li.lk-finding').length,
    ]);
    expect(days).toEqual([
      ['Sunday 1 March', 2],
      ['Saturday 28 February', 1],
      ['Sunday 1 March', 1],
      ['Undated', 1],
      ['Friday 27 February', 1],
    ]);
    expect(notes(section)).toEqual([
      record,
      'Not the whole list — 6 shown of 10. 4 were not sent, because the answer is bounded. A shorter list is not a quieter computer.',
    ]);
    expect(section.querySelector(':scope > p.lk-note--attention .lk-status')).toHaveAttribute('data-status', 'attention');
    expect(section).not.toHaveTextContent(/applied/i);
  });

  it.each<[number, number, string | null]>([
    [0, 2, null],
    [3, 2, 'Not the whole list — 2 shown of 5. 3 were not sent, because the answer is bounded. A shorter list is not a quieter computer.'],
    [1_000_000, 2, 'Not the whole list — 2 shown of 1,000,002. 1,000,000 were not sent, because the answer is bounded. A shorter list is not a quieter computer.'],
  ])('omitted %s with %s shown', (omitted, shown, note) => {
    const section = list({ ...richFindings, findings: richFindings.findings.slice(0, shown), omitted_by_limit: omitted });
    expect(section.querySelector(':scope > p.lk-note--attention')?.textContent ?? null).toBe(note);
  });

  it('a repeated finding identifier keeps both items, each in its place', () => {
    const [first] = richFindings.findings;
    const twice = { ...richFindings, findings: [first!, { ...first!, finding_code: 'second' }], omitted_by_limit: 0 };
    const items = [...list(twice).querySelectorAll('li.lk-finding .lk-finding__head')].map((p) => p.textContent);
    expect(items).toEqual(['high — lateral.smb.admin-share', 'high — second']);
  });

  it('a long list, drawn in steps: every finding ends up in the document, in its order and day', async () => {
    // One every ten minutes back from 09:00: the run crosses midnight.
    const many = manyFindings(150);
    const start = Date.parse('2026-03-01T09:00:00Z');
    const long = {
      ...many,
      findings: many.findings.map((finding, i) => ({
        ...finding,
        observed_at: new Date(start - i * 600_000).toISOString().replace('.000Z', 'Z'),
      })),
    };
    const section = list(long);
    await waitFor(() => expect(section.querySelectorAll('li.lk-finding')).toHaveLength(150), { timeout: 60_000 });
    const seen = [...section.querySelectorAll('li.lk-finding time')].map((time) => time.getAttribute('datetime'));
    expect(seen).toEqual(long.findings.map((finding) => finding.observed_at));
    const days = [...section.querySelectorAll('section.lk-finding-day')].map((day) => [
      day.querySelector('h4')?.textContent,
      day.querySelectorAll('li.lk-finding').length,
    ]);
    expect(days).toEqual(groupByDay(long.findings, 'en-GB').map((group) => [group.day, group.findings.length]));
    expect(days).toHaveLength(2);
    expect(notes(section)).toEqual([record]);
  }, 60_000);
});
