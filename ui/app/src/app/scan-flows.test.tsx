// The scan flows as App hands them to the Scanning panel: the panel is
// replaced by a probe that shows what it was given.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { calmSnapshot } from '../../tests/fixtures/snapshots';
import type { ScanProgressBody } from '../contract/page-json';
import type { ScanPanelProps } from '../areas/scanning/scan-panel';
import { App } from './app';
import type { ProgressAnswer, Source, StartAnswer } from './source';

vi.mock('../areas/scanning/scan-panel', () => ({
  ScanPanel: ({ scan, controllable, onStartScan, onCancelScan }: ScanPanelProps) => (
    <div data-testid="probe">
      <output data-testid="controllable">{controllable ?? 'none'}</output>
      <output data-testid="scan">{scan ? `${scan.job_id}:${scan.state}:${scan.examined}` : 'none'}</output>
      {onStartScan ? (
        <>
          <button type="button" onClick={() => onStartScan(false)}>
            file
          </button>
          <button type="button" onClick={() => onStartScan(true)}>
            folder
          </button>
        </>
      ) : null}
      {onCancelScan ? (
        <button type="button" onClick={onCancelScan}>
          stop
        </button>
      ) : null}
    </div>
  ),
}));

const progress = (job_id: string, state: ScanProgressBody['state'], examined = 0): ProgressAnswer => ({
  kind: 'progress',
  progress: { job_id, state, examined, findings: 0, refusals: [], accepted_at: '2026-03-01T09:00:00Z' },
});

function scanningSource(progressAnswers: ProgressAnswer[], extra: Partial<Source> = {}) {
  let index = 0;
  const progressTimes: number[] = [];
  const source: Source = {
    read: () => Promise.resolve({ kind: 'snapshot', snapshot: calmSnapshot }),
    controllable: () => Promise.resolve({ kind: 'ok' }),
    pickScanTarget: vi.fn((_directory: boolean) => Promise.resolve<string | undefined>('/home/u/report.pdf')),
    startScan: vi.fn((_path: string, _directory: boolean) =>
      Promise.resolve<StartAnswer>({ kind: 'started', jobId: 'job-1' }),
    ),
    scanProgress: vi.fn((_jobId: string) => {
      progressTimes.push(Date.now());
      const answer = progressAnswers[Math.min(index, progressAnswers.length - 1)] as ProgressAnswer;
      index += 1;
      return Promise.resolve(answer);
    }),
    cancelScan: vi.fn((_jobId: string) => Promise.resolve({ kind: 'ok' as const })),
    ...extra,
  };
  return { source, progressTimes };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
  // Data saver keeps the status chain to one read, out of the way of the scan reads.
  Object.defineProperty(navigator, 'connection', { configurable: true, value: { saveData: true } });
});
afterEach(() => {
  vi.useRealTimers();
  delete (navigator as unknown as { connection?: unknown }).connection;
});

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const probe = () => screen.getByTestId('probe');

async function openScanning(source: Source) {
  render(<App source={source} />);
  await settle();
  fireEvent.click(
    within(screen.getByRole('navigation', { name: 'Areas' })).getByRole('button', { name: /^Scanning/ }),
  );
  await settle();
}

describe('scan flows', () => {
  it('stores ok when the control endpoint answers', async () => {
    const { source } = scanningSource([]);
    await openScanning(source);
    expect(screen.getByTestId('controllable')).toHaveTextContent('ok');
  });

  it.each<[string, Partial<Source>, string]>([
    ['no method', { controllable: undefined }, 'no-endpoint'],
    ['a failed ask', { controllable: () => Promise.resolve({ kind: 'unreachable', reason: 'denied' }) }, 'denied'],
  ])('with %s the scanning answer is %s', async (_name, extra, stored) => {
    const { source } = scanningSource([], extra);
    await openScanning(source);
    expect(screen.getByTestId('controllable')).toHaveTextContent(stored);
  });

  it('picks, starts and follows a job every 700 ms after each answer until it leaves queued and running', async () => {
    const { source, progressTimes } = scanningSource([
      progress('job-1', 'queued'),
      progress('job-1', 'running', 3),
      progress('job-1', 'running', 9),
      progress('job-1', 'completed', 12),
    ]);
    await openScanning(source);
    fireEvent.click(within(probe()).getByRole('button', { name: 'folder' }));
    await settle();
    expect(source.pickScanTarget).toHaveBeenCalledWith(true);
    expect(source.startScan).toHaveBeenCalledWith('/home/u/report.pdf', true);
    expect(screen.getByTestId('scan')).toHaveTextContent('job-1:queued:0');
    expect(within(probe()).queryByRole('button', { name: 'stop' })).toBeNull();
    await advance(700);
    expect(screen.getByTestId('scan')).toHaveTextContent('job-1:running:3');
    fireEvent.click(within(probe()).getByRole('button', { name: 'stop' }));
    await settle();
    expect(source.cancelScan).toHaveBeenCalledWith('job-1');
    await advance(1400);
    expect(screen.getByTestId('scan')).toHaveTextContent('job-1:completed:12');
    expect(within(probe()).queryByRole('button', { name: 'stop' })).toBeNull();
    await advance(5000);
    expect(progressTimes).toEqual([0, 700, 1400, 2100]);
  });

  it.each<[string, Partial<Source>]>([
    ['the picker is closed', { pickScanTarget: () => Promise.resolve(undefined) }],
    ['the start is refused', { startScan: () => Promise.resolve({ kind: 'unreachable', reason: 'denied' }) }],
  ])('nothing is followed when %s', async (_name, extra) => {
    const { source } = scanningSource([progress('job-1', 'running')], extra);
    await openScanning(source);
    fireEvent.click(within(probe()).getByRole('button', { name: 'file' }));
    await advance(3000);
    expect(source.scanProgress).not.toHaveBeenCalled();
    expect(screen.getByTestId('scan')).toHaveTextContent('none');
  });

  it('stops following after a failed progress read and keeps the last record', async () => {
    const { source } = scanningSource([
      progress('job-1', 'running', 2),
      { kind: 'unreachable', reason: 'refused' },
      progress('job-1', 'running', 5),
    ]);
    await openScanning(source);
    fireEvent.click(within(probe()).getByRole('button', { name: 'file' }));
    await advance(5000);
    expect(source.scanProgress).toHaveBeenCalledTimes(2);
    expect(screen.getByTestId('scan')).toHaveTextContent('job-1:running:2');
  });

  it('offers no start without a picker or a start method, and no stop without a cancel method', async () => {
    const { source } = scanningSource([progress('job-1', 'running')], {
      pickScanTarget: undefined,
      cancelScan: undefined,
    });
    await openScanning(source);
    expect(within(probe()).queryByRole('button')).toBeNull();
  });
});
