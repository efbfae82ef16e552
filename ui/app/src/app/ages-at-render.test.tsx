// The ages that App's views show are measured against the time of the render
// that draws them, or that the page is shown again at, not against the end of
// the last status read: each case moves the clock on while no read ends.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { manyFindings } from '../../tests/fixtures/findings';
import { calmSnapshot, copyOf, fixtureNow } from '../../tests/fixtures/snapshots';
import type { FindingsAnswer, ReadAnswer, Source } from './source';
import { App } from './app';

const hour = 3600_000;

/** A snapshot taken at the instant of the read, as the endpoint's are. */
function takenNow(): ReadAnswer {
  const snapshot = copyOf(calmSnapshot);
  snapshot.generated_at = new Date(Date.now()).toISOString();
  return { kind: 'snapshot', snapshot };
}

/** Reads that answer at once until `hold` is called; from then on none answers. */
function statusSource(extra: Partial<Source> = {}) {
  let held = false;
  let ended = 0;
  const source: Source = {
    read: vi.fn(() => {
      if (held) return new Promise<ReadAnswer>(() => undefined);
      ended += 1;
      return Promise.resolve(takenNow());
    }),
    ...extra,
  };
  return {
    source,
    hold: () => {
      held = true;
    },
    ended: () => ended,
  };
}

let visibility: DocumentVisibilityState = 'visible';
let focused = true;
let saveData = false;

beforeEach(() => {
  visibility = 'visible';
  focused = true;
  saveData = false;
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
  vi.spyOn(document, 'hasFocus').mockImplementation(() => focused);
  Object.defineProperty(navigator, 'connection', { configurable: true, get: () => ({ saveData }) });
});
afterEach(() => {
  vi.useRealTimers();
  delete (navigator as unknown as { connection?: unknown }).connection;
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const lastChecked = () => document.querySelector('p.lk-banner__age')?.textContent;
const valueOf = (label: string) =>
  screen.getByText(label, { selector: 'dt' }).parentElement?.querySelector('dd')?.textContent;
const navButton = (name: string) =>
  within(screen.getByRole('navigation', { name: 'Areas' })).getByRole('button', { name: new RegExp(`^${name}`) });

describe('ages on the page and the status reads', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(fixtureNow);
  });

  it.each<[string, () => void]>([
    [
      'shown again after an hour hidden',
      () => {
        visibility = 'visible';
        document.dispatchEvent(new Event('visibilitychange'));
      },
    ],
    [
      'given the focus after an hour hidden',
      () => {
        visibility = 'visible';
        focused = true;
        window.dispatchEvent(new Event('focus'));
      },
    ],
  ])('the page %s: its ages read from the new time before any read ends', async (_name, attend) => {
    const s = statusSource();
    render(<App source={s.source} />);
    await advance(0);
    expect(lastChecked()).toBe('Last checked now');
    // Hidden: the pending read is still made, and answers; then none is scheduled.
    visibility = 'hidden';
    focused = false;
    act(() => {
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await advance(1000);
    expect(s.ended()).toBe(2);
    s.hold();
    await advance(hour);
    act(attend);
    expect(lastChecked()).toBe('Last checked 1 hour ago');
    fireEvent.click(navButton('Support'));
    expect(valueOf('Snapshot taken')).toBe('1 hour ago');
    expect(s.ended()).toBe(2);
  });

  it('another area opened while data saver holds the reads: its ages read from the new time', async () => {
    saveData = true;
    const s = statusSource();
    render(<App source={s.source} />);
    await advance(0);
    expect(lastChecked()).toBe('Last checked now');
    await advance(hour);
    fireEvent.click(navButton('Support'));
    expect(valueOf('Snapshot taken')).toBe('1 hour ago');
    fireEvent.click(navButton('Overview'));
    expect(lastChecked()).toBe('Last checked 1 hour ago');
    expect(s.ended()).toBe(1);
  });
});

describe('ages in the Detections area', () => {
  // Only the clock is the test's: the list is drawn over real frames.
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(fixtureNow);
    saveData = true;
  });

  // Three findings, observed 0, 1 and 2 minutes before the fixtures' clock.
  const findings = manyFindings(3);
  const seen = () =>
    [...document.querySelectorAll('#lk-pane li.lk-finding')].map((item) => item.querySelector('dd')?.textContent);

  it('the findings arriving after an hour: their ages read from the new time', async () => {
    let answer: (value: FindingsAnswer) => void = () => undefined;
    const s = statusSource({
      readFindings: () =>
        new Promise<FindingsAnswer>((resolve) => {
          answer = resolve;
        }),
    });
    render(<App source={s.source} />);
    await act(() => Promise.resolve());
    fireEvent.click(navButton('Detections'));
    vi.setSystemTime(fixtureNow + hour);
    await act(async () => {
      answer({ kind: 'findings', findings });
      await Promise.resolve();
    });
    expect(seen()).toEqual(['1 hour ago', '1 hour ago', '1 hour ago']);
    expect(s.ended()).toBe(1);
  });

  it('a read started with the list drawn: the findings it keeps read from the new time before the read ends', async () => {
    const s = statusSource({ readFindings: () => Promise.resolve<FindingsAnswer>({ kind: 'findings', findings }) });
    render(<App source={s.source} />);
    await act(() => Promise.resolve());
    fireEvent.click(navButton('Detections'));
    await act(() => Promise.resolve());
    expect(seen()).toEqual(['now', '1 minute ago', '2 minutes ago']);
    s.hold();
    vi.setSystemTime(fixtureNow + 2 * hour);
    const bar = document.querySelector('.lk-app__bar') as HTMLElement;
    fireEvent.click(within(bar).getByRole('button', { name: 'Check now' }));
    expect(within(bar).getByRole('button', { name: 'Reading…' })).toBeInTheDocument();
    expect(seen()).toEqual(['2 hours ago', '2 hours ago', '2 hours ago']);
    expect(s.ended()).toBe(1);
  });
});
