// The scan flows on fake timers, with answers that take time as the host's
// do: when each read is made, where each chain stops, what a failed start
// and an answer about another job leave on the panel.
import { act, fireEvent, render, renderHook, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { JobStateWord } from '../contract/page-json';
import type { ErrorCode } from '../shared/endpoint-errors';
import { calmSnapshot } from '../../tests/fixtures/snapshots';
import { progressRecord } from '../../tests/fixtures/scan-progress';
import { App } from './app';
import { useScanFlows } from './scan-flows';
import type { OkAnswer, ProgressAnswer, Source, StartAnswer } from './source';

const readTime = 300;

// Answers after `ms` of fake time; the calls are recorded with their instants.
function later<T>(value: T, ms = readTime): Promise<T> {
  return new Promise((resolve) => setTimeout(() => resolve(value), ms));
}

const progress = (state: string, job_id = 'job-1', examined = 0): ProgressAnswer => ({
  kind: 'progress',
  progress: progressRecord(state as JobStateWord, { job_id, examined }),
});
const unreachable = (reason: ErrorCode = 'refused') => ({ kind: 'unreachable' as const, reason });

interface Script {
  /** Per job, the progress answers in order; the last repeats. */
  progress: Record<string, ProgressAnswer[]>;
  /** The start answers in order; the last repeats. */
  starts?: StartAnswer[];
  picks?: (string | undefined)[];
}

function scriptedSource(script: Script, changes: Partial<Source> = {}) {
  const calls: { method: string; at: number; args: unknown[] }[] = [];
  const taken: Record<string, number> = {};
  const next = <T,>(key: string, list: T[]): T => {
    const index = taken[key] ?? 0;
    taken[key] = index + 1;
    return list[Math.min(index, list.length - 1)] as T;
  };
  const log = (method: string, ...args: unknown[]) => calls.push({ method, at: Date.now(), args });
  const source: Source = {
    read: () => Promise.resolve({ kind: 'snapshot', snapshot: calmSnapshot }),
    controllable: () => {
      log('controllable');
      return later<OkAnswer>({ kind: 'ok' }, 50);
    },
    pickScanTarget: (directory) => {
      log('pickScanTarget', directory);
      return later(next('pick', script.picks ?? ['/home/u/report.pdf']), 0);
    },
    startScan: (path, directory) => {
      log('startScan', path, directory);
      const starts = script.starts ?? [{ kind: 'started', jobId: 'job-1' }];
      return later(next('start', starts), 100);
    },
    scanProgress: (jobId) => {
      log('scanProgress', jobId);
      return later(next(`progress:${jobId}`, script.progress[jobId] ?? [unreachable()]));
    },
    cancelScan: (jobId) => {
      log('cancelScan', jobId);
      return later<OkAnswer>({ kind: 'ok' }, 50);
    },
    ...changes,
  };
  const times = (method: string) => calls.filter((call) => call.method === method).map((call) => call.at);
  const argsOf = (method: string) => calls.filter((call) => call.method === method).map((call) => call.args);
  return { source, calls, times, argsOf };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
});
afterEach(() => {
  vi.useRealTimers();
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

// Kicks a flow off; its continuations run inside the next `advance`.
const begin = (flow: () => Promise<void>) => act(() => void flow());

function flows(source: Source) {
  return renderHook(() => useScanFlows(source));
}

describe('following a job', () => {
  it('the next read comes 700 ms after each answer, not 700 ms after each call', async () => {
    const s = scriptedSource({
      progress: { 'job-1': [progress('queued'), progress('queued'), progress('running'), progress('running'), progress('completed')] },
    });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(20_000);
    // Start answers at 100; each read takes 300 and the next is 700 after it.
    expect(s.times('scanProgress')).toEqual([100, 1100, 2100, 3100, 4100]);
    expect(s.argsOf('startScan')).toEqual([['/home/u/report.pdf', false]]);
    expect(result.current.scan?.state).toBe('completed');
  });

  it.each<[string, ProgressAnswer[], number, string | undefined]>([
    ['completed', [progress('running'), progress('completed')], 2, 'completed'],
    ['cancelled', [progress('running'), progress('cancelled')], 2, 'cancelled'],
    ['incomplete', [progress('queued'), progress('running'), progress('incomplete')], 3, 'incomplete'],
    ['a state word outside the table', [progress('running'), progress('paused')], 2, 'paused'],
    ['a failed read', [progress('running'), unreachable('refused'), progress('running')], 2, 'running'],
    ['a failed first read', [unreachable('unidentified'), progress('running')], 1, undefined],
  ])('the chain stops at %s', async (_name, answers, reads, shown) => {
    const s = scriptedSource({ progress: { 'job-1': answers } });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(true));
    await advance(30_000);
    expect(s.times('scanProgress')).toHaveLength(reads);
    expect(result.current.scan?.state).toBe(shown);
  });

  it('a queued job is read every 700 ms after each answer for as long as it waits', async () => {
    const s = scriptedSource({ progress: { 'job-1': [progress('queued')] } });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(100 + 10 * 1000);
    expect(s.times('scanProgress')).toHaveLength(11);
  });

  it('the chain goes on after the component that started it has gone', async () => {
    const s = scriptedSource({ progress: { 'job-1': [progress('running'), progress('running'), progress('completed')] } });
    const { result, unmount } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(500);
    unmount();
    await advance(5000);
    expect(s.times('scanProgress')).toEqual([100, 1100, 2100]);
  });
});

describe('starting', () => {
  it('a closed picker sends no start and changes nothing', async () => {
    const s = scriptedSource({ progress: { 'job-1': [progress('completed')] }, picks: ['/a', undefined] });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(2000);
    const shown = result.current.scan;
    begin(() => result.current.startScanFlow(true));
    await advance(2000);
    expect(s.argsOf('pickScanTarget')).toEqual([[false], [true]]);
    expect(s.argsOf('startScan')).toHaveLength(1);
    expect(result.current.scan).toBe(shown);
    expect(result.current.startFailure).toBeUndefined();
  });

  it('a scan counts as asked for from the moment its start is sent, not when the picker is closed', async () => {
    const s = scriptedSource({ progress: {}, picks: [undefined, '/a'], starts: [unreachable('denied')] });
    const { result } = flows(s.source);
    expect(result.current.asked).toBe(false);
    begin(() => result.current.startScanFlow(false));
    await advance(1000);
    expect(result.current.asked).toBe(false);
    begin(() => result.current.startScanFlow(false));
    await advance(0);
    expect(s.argsOf('startScan')).toEqual([['/a', false]]);
    expect(result.current.asked).toBe(true);
    await advance(1000);
    expect([result.current.asked, result.current.startFailure]).toEqual([true, 'denied']);
  });

  it.each<[string, Partial<Source>]>([
    ['no picker', { pickScanTarget: undefined }],
    ['no start', { startScan: undefined }],
  ])('with %s nothing is asked', async (_name, changes) => {
    const s = scriptedSource({ progress: {} }, changes);
    const { result } = flows(s.source);
    await act(() => result.current.startScanFlow(false));
    expect(s.calls).toEqual([]);
  });

  it('without a progress method the start is made and nothing is followed', async () => {
    const s = scriptedSource({ progress: {} }, { scanProgress: undefined });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(5000);
    expect(s.calls.map((call) => call.method)).toEqual(['pickScanTarget', 'startScan']);
    expect(result.current.scan).toBeUndefined();
  });

  it.each<[string, StartAnswer, ErrorCode]>([
    ['refused by the endpoint', unreachable('denied'), 'denied'],
    // The source turns an answer without a text job_id into this code.
    ['answered without a job', unreachable('incompatible'), 'incompatible'],
  ])('a start %s clears the earlier job and is told', async (_name, failed, code) => {
    const s = scriptedSource({
      progress: { 'job-1': [progress('completed')] },
      starts: [{ kind: 'started', jobId: 'job-1' }, failed],
    });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(2000);
    expect(result.current.scan?.state).toBe('completed');
    begin(() => result.current.startScanFlow(false));
    await advance(50);
    // Cleared as soon as the new target is sent, before the endpoint answers.
    expect(result.current.scan).toBeUndefined();
    await advance(5000);
    expect(result.current.scan).toBeUndefined();
    expect(result.current.startFailure).toBe(code);
    expect(s.times('scanProgress')).toHaveLength(1);
  });

  it('the next start that succeeds takes the failure note away', async () => {
    const s = scriptedSource({
      progress: { 'job-2': [progress('running', 'job-2')] },
      starts: [unreachable('refused'), { kind: 'started', jobId: 'job-2' }],
    });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(1000);
    expect(result.current.startFailure).toBe('refused');
    begin(() => result.current.startScanFlow(false));
    await advance(1000);
    expect(result.current.startFailure).toBeUndefined();
    expect(result.current.scan?.job_id).toBe('job-2');
  });
});

describe('a refused start while a job is followed', () => {
  it('keeps the job current: its reads go on 700 ms after each answer and a stop still reaches it', async () => {
    const s = scriptedSource({
      progress: { 'job-1': [progress('running', 'job-1', 1), progress('running', 'job-1', 2), progress('running', 'job-1', 3)] },
      starts: [{ kind: 'started', jobId: 'job-1' }, unreachable('denied')],
    });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(1200); // job-1 read at 100 and 1100
    begin(() => result.current.startScanFlow(true));
    await advance(50);
    // Still shown while the second start is out.
    expect(result.current.scan).toMatchObject({ job_id: 'job-1', state: 'running' });
    await advance(2000); // refused at 1300; reads at 2100 and 3100
    expect(result.current.startFailure).toBe('denied');
    expect(result.current.scan).toMatchObject({ job_id: 'job-1', state: 'running', examined: 3 });
    expect(s.times('scanProgress')).toEqual([100, 1100, 2100, 3100]);
    expect(s.argsOf('scanProgress').every(([job]) => job === 'job-1')).toBe(true);
    begin(() => result.current.cancelScanFlow());
    expect(s.argsOf('cancelScan')).toEqual([['job-1']]);
    await advance(1000);
    expect(s.times('scanProgress')).toEqual([100, 1100, 2100, 3100, 4100]);
  });

  it('clears a job that ended while the refused start was out', async () => {
    const starts: [StartAnswer, number][] = [
      [{ kind: 'started', jobId: 'job-1' }, 100],
      [unreachable('refused'), 1000],
    ];
    const s = scriptedSource(
      { progress: { 'job-1': [progress('running'), progress('completed')] } },
      {
        startScan: () => {
          const [answer, ms] = starts.shift()!;
          return later(answer, ms);
        },
      },
    );
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(500); // job-1 running at 400; its next read at 1100 answers completed at 1400
    begin(() => result.current.startScanFlow(false));
    await advance(600);
    expect(result.current.scan?.state).toBe('running');
    await advance(2000); // completed at 1400, refused at 1500
    expect(result.current.scan).toBeUndefined();
    expect(result.current.startFailure).toBe('refused');
    expect(s.times('scanProgress')).toEqual([100, 1100]);
  });
});

describe('two jobs', () => {
  it('a second start ends the first chain at its next answer; only the second job is shown', async () => {
    const s = scriptedSource({
      progress: {
        'job-1': [progress('running', 'job-1', 1)],
        'job-2': [progress('running', 'job-2', 5), progress('completed', 'job-2', 9)],
      },
      starts: [
        { kind: 'started', jobId: 'job-1' },
        { kind: 'started', jobId: 'job-2' },
      ],
    });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(1200); // job-1 read at 100 and 1100; the second is out
    begin(() => result.current.startScanFlow(false));
    await advance(10_000);
    expect(s.argsOf('scanProgress').map(([job]) => job)).toEqual(['job-1', 'job-1', 'job-2', 'job-2']);
    expect(result.current.scan).toMatchObject({ job_id: 'job-2', state: 'completed', examined: 9 });
  });

  it('an answer about another job than the one asked for is not stored and ends the chain', async () => {
    const s = scriptedSource({ progress: { 'job-1': [progress('running', 'job-1'), progress('completed', 'job-9')] } });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(10_000);
    expect(s.times('scanProgress')).toHaveLength(2);
    expect(result.current.scan).toMatchObject({ job_id: 'job-1', state: 'running' });
  });

  it('a start answered after a later one does not take over', async () => {
    const s = scriptedSource(
      { progress: { 'job-1': [progress('running', 'job-1')], 'job-2': [progress('running', 'job-2')] } },
      {
        startScan: (path) =>
          path === '/slow'
            ? later<StartAnswer>({ kind: 'started', jobId: 'job-1' }, 2000)
            : later<StartAnswer>({ kind: 'started', jobId: 'job-2' }, 100),
      },
    );
    s.source.pickScanTarget = vi.fn().mockResolvedValueOnce('/slow').mockResolvedValueOnce('/fast');
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(10);
    begin(() => result.current.startScanFlow(false));
    await advance(5000);
    expect(new Set(s.argsOf('scanProgress').map(([job]) => job))).toEqual(new Set(['job-2']));
    expect(result.current.scan?.job_id).toBe('job-2');
  });
});

describe('stopping', () => {
  it('asks to stop the current job and learns the outcome from the reads', async () => {
    const s = scriptedSource({ progress: { 'job-1': [progress('running'), progress('running'), progress('cancelled')] } });
    const { result } = flows(s.source);
    begin(() => result.current.startScanFlow(false));
    await advance(500);
    begin(() => result.current.cancelScanFlow());
    expect(s.argsOf('cancelScan')).toEqual([['job-1']]);
    await advance(5000);
    expect(result.current.scan?.state).toBe('cancelled');
  });

  it.each<[string, Partial<Source>]>([
    ['no job yet', {}],
    ['no cancel method', { cancelScan: undefined }],
  ])('with %s nothing is sent', async (_name, changes) => {
    const s = scriptedSource({ progress: {} }, changes);
    const { result } = flows(s.source);
    begin(() => result.current.cancelScanFlow());
    await advance(1000);
    expect(s.argsOf('cancelScan')).toEqual([]);
  });
});

describe('the panel through App', () => {
  const navButton = (name: string) =>
    within(screen.getByRole('navigation', { name: 'Areas' })).getByRole('button', { name: new RegExp(`^${name}`) });
  const job = () => screen.queryByText('Job', { selector: 'dt' })?.nextElementSibling?.textContent ?? null;
  const stop = () => screen.queryByRole('button', { name: 'Ask it to stop' });
  // The page shown, the Scanning area entered, "Scan a file" pressed.
  async function scanAFile(source: Source) {
    render(<App source={source} />);
    await advance(0);
    fireEvent.click(navButton('Scanning'));
    await advance(100);
    fireEvent.click(screen.getByRole('button', { name: 'Scan a file' }));
  }

  beforeEach(() => {
    // Data saver holds the status chain at its first read, out of the way.
    Object.defineProperty(navigator, 'connection', { configurable: true, value: { saveData: true } });
  });
  afterEach(() => {
    delete (navigator as unknown as { connection?: unknown }).connection;
  });

  it('"Ask it to stop" only while running; one scanning question in the page’s life', async () => {
    const s = scriptedSource({
      progress: { 'job-1': [progress('queued'), progress('running'), progress('running'), progress('cancelled')] },
    });
    await scanAFile(s.source);
    await advance(400); // start at 100, first read answers at 400
    expect(job()).toBe('Waiting to start');
    expect(stop()).toBeNull();
    await advance(1000);
    expect(job()).toBe('Looking now');
    expect(stop()).not.toBeNull();
    fireEvent.click(stop()!);
    await advance(2000);
    expect(job()).toBe('Stopped early, because you asked');
    expect(stop()).toBeNull();
    fireEvent.click(navButton('Overview'));
    fireEvent.click(navButton('Scanning'));
    await advance(1000);
    // The record is still there after leaving and coming back.
    expect(job()).toBe('Stopped early, because you asked');
    expect(s.times('controllable')).toHaveLength(1);
    expect(s.argsOf('cancelScan')).toEqual([['job-1']]);
  });

  it('a refused start beside a running job keeps its record and "Ask it to stop", with the refusal told', async () => {
    const s = scriptedSource({
      progress: { 'job-1': [progress('running', 'job-1', 4), progress('running', 'job-1', 7), progress('completed', 'job-1', 9)] },
      starts: [{ kind: 'started', jobId: 'job-1' }, unreachable('refused')],
    });
    await scanAFile(s.source);
    await advance(500); // start at 100, first read answers at 400
    expect(job()).toBe('Looking now');
    fireEvent.click(screen.getByRole('button', { name: 'Scan a folder' }));
    await advance(200);
    expect(job()).toBe('Looking now');
    expect(stop()).not.toBeNull();
    expect(document.querySelector('#lk-pane p.lk-note--attention')).toHaveTextContent(/^The scan did not start — /);
    fireEvent.click(stop()!);
    await advance(3000);
    expect(s.argsOf('cancelScan')).toEqual([['job-1']]);
    expect(job()).toBe('Finished — everything asked for was examined');
    expect(screen.getByText('Examined', { selector: 'dt' }).nextElementSibling).toHaveTextContent('9');
  });

  const noScan = () => screen.queryByText(/^No scan has been asked for in this window/);
  const examined = () => screen.queryByText('Examined', { selector: 'dt' })?.nextElementSibling?.textContent ?? null;

  it('while the start is out, and once accepted until its first answer, the job waits to start', async () => {
    const s = scriptedSource({ progress: { 'job-1': [progress('running', 'job-1', 4)] } });
    await scanAFile(s.source);
    await advance(50); // the start is out until 100 after the press
    expect(s.argsOf('startScan')).toHaveLength(1);
    expect([job(), examined(), noScan()]).toEqual(['Waiting to start', 'Unavailable', null]);
    await advance(100); // accepted; the first progress read answers 300 later
    expect(s.argsOf('scanProgress')).toEqual([['job-1']]);
    expect([job(), examined(), noScan()]).toEqual(['Waiting to start', 'Unavailable', null]);
    await advance(300);
    expect([job(), examined()]).toEqual(['Looking now', '4']);
  });

  it('a first progress read that fails leaves the job waiting to start, never "no scan"', async () => {
    const s = scriptedSource({ progress: { 'job-1': [unreachable('refused')] } });
    await scanAFile(s.source);
    await advance(5000);
    expect(s.times('scanProgress')).toHaveLength(1);
    expect([job(), examined(), noScan()]).toEqual(['Waiting to start', 'Unavailable', null]);
    fireEvent.click(navButton('Overview'));
    fireEvent.click(navButton('Scanning'));
    await advance(100);
    expect([job(), noScan()]).toEqual(['Waiting to start', null]);
  });

  it('a new start after a finished job: the new one waits to start while it is out', async () => {
    const s = scriptedSource(
      { progress: { 'job-1': [progress('completed')], 'job-2': [progress('running', 'job-2')] } },
      {
        startScan: (_path, directory) =>
          later<StartAnswer>({ kind: 'started', jobId: directory ? 'job-2' : 'job-1' }, directory ? 2000 : 100),
      },
    );
    await scanAFile(s.source);
    await advance(1000);
    expect(job()).toBe('Finished — everything asked for was examined');
    fireEvent.click(screen.getByRole('button', { name: 'Scan a folder' }));
    await advance(1000);
    expect([job(), examined(), noScan()]).toEqual(['Waiting to start', 'Unavailable', null]);
    await advance(1500);
    expect(job()).toBe('Looking now');
  });

  it('a failed start replaces the earlier result with the meaning of its code', async () => {
    const s = scriptedSource({
      progress: { 'job-1': [progress('completed')] },
      starts: [{ kind: 'started', jobId: 'job-1' }, unreachable('denied')],
    });
    await scanAFile(s.source);
    await advance(1000);
    expect(job()).toBe('Finished — everything asked for was examined');
    fireEvent.click(screen.getByRole('button', { name: 'Scan a folder' }));
    await advance(1000);
    expect(job()).toBeNull();
    expect(document.querySelector('#lk-pane p.lk-note--attention')).toHaveTextContent(
      'The scan did not start — the Larkspire service is present, and this account is not permitted to ask it for a scan.',
    );
  });
});
