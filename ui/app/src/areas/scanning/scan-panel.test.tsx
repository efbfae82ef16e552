import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { ScanProgressBody } from '../../contract/page-json';
import type { ErrorCode } from '../../shared/endpoint-errors';
import { everyRefusal, progressRecord } from '../../../tests/fixtures/scan-progress';
import { ScanPanel, type ScanPanelProps } from './scan-panel';

const intro =
  'Larkspire examines a file you choose and reports what it looked at. It is examined by a Larkspire service, not by this window, and this window never opens the file itself.';
const noScan = 'No scan has been asked for in this window. That is not a statement about what is on your computer.';

function panel(props: Partial<ScanPanelProps>) {
  const { container } = render(<ScanPanel controllable="ok" locale="en-GB" {...props} />);
  const section = container.querySelector('section.lk-section') as HTMLElement;
  return {
    section,
    notes: [...section.querySelectorAll(':scope > p.lk-note')].map((p) => p.textContent),
    buttons: screen.queryAllByRole('button').map((b) => b.textContent),
    fields: [...section.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling?.textContent]),
    refusals: [...section.querySelectorAll('ul.lk-scan-refusals > li')].map((li) => li.textContent),
  };
}

describe('ScanPanel', () => {
  it.each<[string | undefined, string]>([
    [undefined, 'This window has not checked whether it can scan on this computer yet.'],
    ['denied', 'Scanning on demand is an administrator operation on this computer'],
    ['refused', 'This window could not reach the part of Larkspire that scans files.'],
  ])('controllable %s: the heading and one note, nothing else', (controllable, text) => {
    const p = panel({ controllable, scan: progressRecord('running'), onStartScan: vi.fn(), onCancelScan: vi.fn() });
    expect(p.section.querySelector('h2')).toHaveTextContent('Scanning');
    expect(p.section.children).toHaveLength(2);
    expect(p.notes).toHaveLength(1);
    expect(p.notes[0]).toContain(text);
    expect(p.buttons).toEqual([]);
  });

  it('no record: the note, both buttons and the no-scan note', () => {
    const p = panel({ onStartScan: vi.fn() });
    expect(p.notes).toEqual([intro, noScan]);
    expect(p.buttons).toEqual(['Scan a file', 'Scan a folder']);
    expect(p.section.querySelector('p.lk-scan-actions')).toHaveTextContent('Scan a file Scan a folder');
    for (const button of screen.getAllByRole('button')) {
      expect(button).toHaveAttribute('type', 'button');
      expect(button).toHaveClass('lk-button');
      expect(button).toBeEnabled();
    }
  });

  it('the buttons ask for a file and for a folder', async () => {
    const onStartScan = vi.fn();
    panel({ onStartScan });
    await userEvent.click(screen.getByRole('button', { name: 'Scan a file' }));
    await userEvent.click(screen.getByRole('button', { name: 'Scan a folder' }));
    expect(onStartScan.mock.calls).toEqual([[false], [true]]);
  });

  it('no way to start: no buttons, the note and the record still show', () => {
    const p = panel({ scan: progressRecord('completed') });
    expect(p.buttons).toEqual([]);
    expect(p.notes).toEqual([intro]);
    expect(p.fields[0]).toEqual(['Job', 'Finished — everything asked for was examined']);
  });

  it.each<[string, ScanProgressBody, string, string]>([
    ['queued', progressRecord('queued'), 'Waiting to start', 'inactive'],
    ['running', progressRecord('running'), 'Looking now', 'active'],
    ['completed', progressRecord('completed', { findings: 2 }), 'Finished — everything asked for was examined', 'active'],
    ['cancelled', progressRecord('cancelled'), 'Stopped early, because you asked', 'inactive'],
    ['incomplete', progressRecord('incomplete'), 'Finished early — some of it was not examined, so nothing here says it is clean', 'attention'],
    ['completed with refusals', progressRecord('completed', { refusals: [{ cause: 'grew', count: 1 }] }), 'Finished, and some of it was not examined', 'attention'],
  ])('a %s record: job, examined and findings', (_name, scan, label, status) => {
    const p = panel({ scan });
    expect(p.fields).toEqual([
      ['Job', label],
      ['Examined', '1,204'],
      ['Findings recorded', String(scan.findings)],
    ]);
    expect(p.section.querySelector('dd .lk-status')).toHaveAttribute('data-status', status);
    expect(p.section.querySelector('.lk-field__raw')).toBeNull();
    expect(p.notes).not.toContain(noScan);
  });

  it('a state outside the table counts as no scan', () => {
    expect(panel({ scan: progressRecord('paused' as 'queued') }).notes).toEqual([intro, noScan]);
  });

  it('refusals in the record order with their texts; an unknown cause as agent text', () => {
    const p = panel({ scan: progressRecord('incomplete', { refusals: everyRefusal }) });
    expect(p.notes).toEqual([intro, 'Some of it was not examined:']);
    expect(p.refusals).toEqual([
      '1 — it was gone by the time Larkspire opened it',
      '2 — it was being written while Larkspire read it',
      '1 — it got smaller while Larkspire read it',
      '14 — it points somewhere else, and Larkspire does not follow that',
      '3 — it is larger than this scan is allowed to read',
      '1 — the path was not a full path',
      '1,250 — Larkspire could not open it',
      '1 — locked<U+200B> This refusal cause contains hidden or direction-changing characters, shown here as U+200B.',
    ]);
  });

  it('the same cause twice is listed twice', () => {
    const refusals = [{ cause: 'grew' as const, count: 1 }, { cause: 'grew' as const, count: 4 }];
    expect(panel({ scan: progressRecord('completed', { refusals }) }).refusals).toHaveLength(2);
  });

  it('"Ask it to stop" is there only when given, and calls it', async () => {
    expect(panel({ scan: progressRecord('running') }).buttons).toEqual([]);
    const onCancelScan = vi.fn();
    const p = panel({ scan: progressRecord('running'), onCancelScan });
    expect(p.buttons).toEqual(['Ask it to stop']);
    await userEvent.click(screen.getByRole('button', { name: 'Ask it to stop' }));
    expect(onCancelScan).toHaveBeenCalledTimes(1);
  });

  // Reading works (the panel is shown at all), so each code is said of asking
  // for a scan: one sentence after the dash, in lower case.
  it.each<[ErrorCode, string]>([
    ['no-endpoint', 'no Larkspire service was found on this machine to ask for a scan.'],
    ['refused', 'a Larkspire service is present but did not accept the request for a scan.'],
    ['denied', 'the Larkspire service is present, and this account is not permitted to ask it for a scan.'],
    [
      'unidentified',
      'the request for a scan reached the Larkspire service, and the service could not establish who was asking.',
    ],
    [
      'incompatible',
      'this client and the agent are outside their compatibility window, so the request for a scan did not go through.',
    ],
  ])('a failed start (%s) is told as a failure to ask for a scan, in place of the no-scan note', (code, meaning) => {
    const p = panel({ onStartScan: vi.fn(), startFailure: code, asked: true });
    expect(p.notes).toEqual([intro, `The scan did not start — ${meaning}`]);
    const after = (p.notes[1] ?? '').slice('The scan did not start — '.length);
    expect(after).toMatch(/^[a-z][^.]*\.$/);
    expect(p.section.querySelector('p.lk-note--attention .lk-status')).toHaveAttribute('data-status', 'attention');
    expect(p.fields).toEqual([]);
    expect(p.buttons).toEqual(['Scan a file', 'Scan a folder']);
  });

  it('a scan asked for and not heard from yet waits to start, with nothing counted yet', () => {
    const p = panel({ onStartScan: vi.fn(), asked: true });
    expect(p.notes).toEqual([intro]);
    expect(p.fields).toEqual([
      ['Job', 'Waiting to start'],
      ['Examined', 'Unavailable'],
      ['Findings recorded', 'Unavailable'],
    ]);
    expect(p.section.querySelector('dd .lk-status')).toHaveAttribute('data-status', 'inactive');
    expect(p.buttons).toEqual(['Scan a file', 'Scan a folder']);
  });

  it('a scan asked for whose record has a state outside the table: the record, its job unavailable', () => {
    const p = panel({ scan: progressRecord('paused' as 'queued'), asked: true });
    expect(p.notes).toEqual([intro]);
    expect(p.fields).toEqual([
      ['Job', 'Unavailable'],
      ['Examined', '1,204'],
      ['Findings recorded', '0'],
    ]);
  });

  it('counts follow the locale', () => {
    const p = panel({ scan: progressRecord('running', { examined: 1234567 }), locale: 'de-DE' });
    expect(p.fields[1]).toEqual(['Examined', '1.234.567']);
  });
});
