// The App's reads run on fake timers, rendered without strict mode: its
// development double-run of effects would start the chain twice.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { calmSnapshot, copyOf } from '../../tests/fixtures/snapshots';
import type { FindingsResponseBody, ServiceStateWord, StatusSnapshot } from '../contract/page-json';
import { App } from './app';
import type { FindingsAnswer, ReadAnswer, Source } from './source';

const lost = 'Contact with the Larkspire service was lost. Protection status cannot be determined.';
const restored = 'Contact with the Larkspire service was restored.';

function snapshot(service: ServiceStateWord = 'running', version = '1.7'): ReadAnswer {
  const copy = copyOf(calmSnapshot);
  copy.service.state = service;
  copy.schema_version = version;
  return { kind: 'snapshot', snapshot: copy };
}
const unreachable = (reason: 'refused' | 'denied' | 'no-endpoint' = 'refused'): ReadAnswer => ({
  kind: 'unreachable',
  reason,
});

/** A source whose reads answer from a list (the last entry repeats) and record the time of each call. */
function listSource(answers: ReadAnswer[], extra: Partial<Source> = {}) {
  const times: number[] = [];
  let index = 0;
  const source: Source = {
    read: vi.fn(() => {
      times.push(Date.now());
      const answer = answers[Math.min(index, answers.length - 1)] as ReadAnswer;
      index += 1;
      return Promise.resolve(answer);
    }),
    ...extra,
  };
  return { source, times, gaps: () => times.slice(1).map((time, i) => time - (times[i] as number)) };
}

/** A source whose reads wait until the test answers them. */
function heldSource() {
  const pending: ((answer: ReadAnswer) => void)[] = [];
  const source: Source = {
    read: vi.fn(() => new Promise<ReadAnswer>((resolve) => pending.push(resolve))),
  };
  return { source, pending };
}

let focused = true;
let visibility: DocumentVisibilityState = 'visible';
let saveData = false;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
  focused = true;
  visibility = 'visible';
  saveData = false;
  vi.spyOn(document, 'hasFocus').mockImplementation(() => focused);
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
  Object.defineProperty(navigator, 'connection', {
    configurable: true,
    get: () => ({ saveData }),
  });
});

afterEach(() => {
  vi.useRealTimers();
  delete (navigator as unknown as { connection?: unknown }).connection;
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

function setVisibility(next: DocumentVisibilityState) {
  visibility = next;
  act(() => {
    document.dispatchEvent(new Event('visibilitychange'));
  });
}
function gainFocus() {
  focused = true;
  act(() => {
    window.dispatchEvent(new Event('focus'));
  });
}
const liveRegion = () => document.querySelector('.lk-app__live') as HTMLElement;

describe('the polling chain', () => {
  it('waits 2000 to 32000 ms after one to five failures in a row, then 1000 ms after a success', async () => {
    const reads = listSource([unreachable(), unreachable(), unreachable(), unreachable(), unreachable(), snapshot()]);
    render(<App source={reads.source} />);
    await advance(2000 + 4000 + 8000 + 16000 + 32000 + 1000);
    expect(reads.gaps()).toEqual([2000, 4000, 8000, 16000, 32000, 1000]);
  });

  it('caps the wait at 60000 ms', async () => {
    const reads = listSource([unreachable()]);
    render(<App source={reads.source} />);
    await advance(2000 + 4000 + 8000 + 16000 + 32000 + 60000 + 60000);
    expect(reads.gaps()).toEqual([2000, 4000, 8000, 16000, 32000, 60000, 60000]);
  });

  it('waits 10000 ms unfocused, and 20000 ms after one failure', async () => {
    focused = false;
    const reads = listSource([snapshot(), unreachable(), snapshot()]);
    render(<App source={reads.source} />);
    await advance(10000 + 20000);
    expect(reads.gaps()).toEqual([10000, 20000]);
  });

  it('does not count a contract mismatch as a failure', async () => {
    const reads = listSource([snapshot('running', '2.0')]);
    render(<App source={reads.source} />);
    await advance(3000);
    expect(reads.gaps()).toEqual([1000, 1000, 1000]);
    expect(screen.getByText('the agent speaks contract 2.0 and this client speaks 1.7. Update the client.'))
      .toBeInTheDocument();
  });

  it('with data saver on reads once at start, then again only after a wake-up with it off', async () => {
    saveData = true;
    const reads = listSource([snapshot()]);
    render(<App source={reads.source} />);
    await advance(120000);
    expect(reads.times).toEqual([0]);
    gainFocus();
    await advance(5000);
    expect(reads.times).toEqual([0]);
    saveData = false;
    gainFocus();
    await advance(999);
    expect(reads.times).toHaveLength(1);
    await advance(1);
    expect(reads.times).toEqual([0, 126000]);
  });

  it('hidden during a wait: one more read, then none until visible, then a full delay', async () => {
    const reads = listSource([snapshot()]);
    render(<App source={reads.source} />);
    await advance(500);
    setVisibility('hidden');
    await advance(60000);
    expect(reads.times).toEqual([0, 1000]);
    setVisibility('visible');
    await settle();
    expect(reads.times).toHaveLength(2);
    await advance(1000);
    expect(reads.times).toEqual([0, 1000, 61500]);
  });

  it('does not shorten a 10000 ms wait when the window gains focus', async () => {
    focused = false;
    const reads = listSource([snapshot()]);
    render(<App source={reads.source} />);
    await advance(2000);
    gainFocus();
    await advance(7999);
    expect(reads.times).toEqual([0]);
    await advance(1);
    expect(reads.times).toEqual([0, 10000]);
    await advance(1000);
    expect(reads.times).toEqual([0, 10000, 11000]);
  });

  it('never has two chain reads in flight, and stops when the page goes away', async () => {
    const held = heldSource();
    const { unmount } = render(<App source={held.source} />);
    expect(screen.getByText('Reading endpoint status…')).toBeInTheDocument();
    gainFocus();
    setVisibility('visible');
    await advance(60000);
    expect(held.source.read).toHaveBeenCalledTimes(1);
    await act(async () => held.pending[0]?.(snapshot()));
    expect(screen.queryByText('Reading endpoint status…')).toBeNull();
    unmount();
    await advance(60000);
    expect(held.source.read).toHaveBeenCalledTimes(1);
  });
});

describe('Check now', () => {
  it('starts a second read at once while one runs, and the last answer is shown', async () => {
    const held = heldSource();
    render(<App source={held.source} />);
    await act(async () => held.pending[0]?.(snapshot()));
    await advance(1000);
    expect(held.source.read).toHaveBeenCalledTimes(2);
    const bar = document.querySelector('.lk-app__bar') as HTMLElement;
    const button = within(bar).getByRole('button', { name: 'Reading…' });
    fireEvent.click(button);
    expect(held.source.read).toHaveBeenCalledTimes(3);
    await act(async () => held.pending[2]?.(unreachable('denied')));
    await act(async () => held.pending[1]?.(snapshot('stopped')));
    expect(within(bar).getByRole('button', { name: 'Check now' })).toBeInTheDocument();
    expect(document.querySelector('.lk-app__pane h2')).toHaveTextContent('Overview');
  });

  it('feeds its failure into the next delay of the chain', async () => {
    const reads = listSource([snapshot(), unreachable(), unreachable()]);
    render(<App source={reads.source} />);
    await settle();
    fireEvent.click(screen.getAllByRole('button', { name: 'Check now' })[0] as HTMLElement);
    await settle();
    // The wait already set is kept; the next one counts both failures.
    await advance(4999);
    expect(reads.times).toEqual([0, 0, 1000]);
    await advance(1);
    expect(reads.times).toEqual([0, 0, 1000, 5000]);
  });
});

describe('contact announcements', () => {
  it('announces lost, restored and service changes, never the first state', async () => {
    const reads = listSource([
      snapshot('running'),
      unreachable('refused'),
      unreachable('denied'),
      snapshot('running'),
      unreachable('no-endpoint'),
      snapshot('running', '3.0'),
      snapshot('stopped'),
      snapshot('running'),
      snapshot('running'),
    ]);
    // Data saver keeps the chain to its first read; each further read is a "Check now".
    saveData = true;
    render(<App source={reads.source} />);
    const seen: string[] = [];
    const elements: (Element | null)[] = [];
    const look = () => {
      seen.push(liveRegion().textContent ?? '');
      elements.push(liveRegion().firstElementChild);
    };
    await settle();
    look();
    for (let read = 1; read < 9; read += 1) {
      fireEvent.click(within(document.querySelector('.lk-app__bar') as HTMLElement).getByRole('button'));
      await settle();
      look();
    }
    expect(reads.times).toHaveLength(9);
    expect(seen).toEqual([
      '',
      lost,
      lost,
      restored,
      lost,
      lost,
      restored,
      'Service state changed to Running.',
      'Service state changed to Running.',
    ]);
    // Each new text is a new element in the region (the element added is what
    // some engines report); a text chosen again leaves the region as it is.
    expect(elements[0]).toBeNull();
    for (let step = 1; step < seen.length; step += 1) {
      expect({ step, replaced: elements[step] !== elements[step - 1] }).toEqual({
        step,
        replaced: seen[step] !== seen[step - 1],
      });
    }
    expect(liveRegion().children).toHaveLength(1);
    expect(liveRegion()).toHaveAttribute('role', 'status');
    expect(liveRegion()).toHaveAttribute('aria-live', 'assertive');
    expect(liveRegion()).toHaveAttribute('aria-atomic', 'true');
  });

  it('announces a change of service state', async () => {
    const reads = listSource([snapshot('running'), snapshot('stopped')]);
    render(<App source={reads.source} />);
    await settle();
    await advance(1000);
    expect(liveRegion()).toHaveTextContent('Service state changed to Not running.');
  });
});

describe('first-entry reads', () => {
  const findings: FindingsResponseBody = { applied_limit: 0, findings: [], omitted_by_limit: 0 };

  function withDetection(): ReadAnswer {
    const answer = snapshot() as { kind: 'snapshot'; snapshot: StatusSnapshot };
    return answer;
  }

  const navButton = (name: string) =>
    within(screen.getByRole('navigation', { name: 'Areas' })).getByRole('button', { name: new RegExp(`^${name}`) });

  it('reads the findings once in the page’s life once answered', async () => {
    const answer: FindingsAnswer = { kind: 'findings', findings };
    const readFindings = vi.fn((_max?: number) => Promise.resolve(answer));
    const reads = listSource([withDetection()], { readFindings });
    render(<App source={reads.source} />);
    await settle();
    expect(readFindings).not.toHaveBeenCalled();
    fireEvent.click(navButton('Detections'));
    await settle();
    fireEvent.click(navButton('Overview'));
    fireEvent.click(navButton('Detections'));
    await advance(3000);
    expect(readFindings.mock.calls).toEqual([[]]);
  });

  it('asks whether scanning can be reached once an answer is stored, again while it is unanswered', async () => {
    let answer: ((value: { kind: 'ok' }) => void) | undefined;
    const controllable = vi.fn(() => new Promise<{ kind: 'ok' }>((resolve) => (answer = resolve)));
    const reads = listSource([snapshot()], { controllable });
    render(<App source={reads.source} />);
    await settle();
    fireEvent.click(navButton('Scanning'));
    fireEvent.click(navButton('Overview'));
    fireEvent.click(navButton('Scanning'));
    expect(controllable).toHaveBeenCalledTimes(2);
    await act(async () => answer?.({ kind: 'ok' }));
    fireEvent.click(navButton('Overview'));
    fireEvent.click(navButton('Scanning'));
    await advance(2000);
    expect(controllable).toHaveBeenCalledTimes(2);
  });
});

describe('failure to draw', () => {
  it('shows the error view with the snapshot it holds while the reads go on', async () => {
    const broken = copyOf(calmSnapshot) as unknown as Record<string, unknown>;
    delete broken.service;
    const good = snapshot('stopped');
    const reads = listSource([{ kind: 'snapshot', snapshot: broken as unknown as StatusSnapshot }, good, unreachable()]);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<App source={reads.source} />);
    await settle();
    expect(screen.getByRole('heading', { name: 'The interface failed' })).toBeInTheDocument();
    expect(JSON.parse(screen.getByLabelText('Snapshot JSON').textContent ?? '')).toEqual(broken);
    await advance(1000);
    expect(screen.getByLabelText('Snapshot JSON').textContent).toBe(
      JSON.stringify((good as { snapshot: StatusSnapshot }).snapshot, null, 2),
    );
    await advance(1000);
    expect(screen.queryByLabelText('Snapshot JSON')).toBeNull();
    expect(screen.getByRole('heading', { name: 'The interface failed' })).toBeInTheDocument();
    expect(reads.times).toEqual([0, 1000, 2000]);
  });
});
