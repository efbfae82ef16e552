// What a status read draws again while the Detections area is open. Every
// finding draws its "Rule" field once per render of its own, and the area's
// summary its "Indicators loaded" field; a wrapper of Field counts those.
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { ReactElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { manyFindings } from '../../tests/fixtures/findings';
import { calmSnapshot, copyOf, fixtureNow } from '../../tests/fixtures/snapshots';
import type { FindingsResponseBody, StatusSnapshot } from '../contract/page-json';
import type { FieldProps } from '../shared/field';
import { relativeText } from '../shared/relative-text';
import { App } from './app';
import type { ReadAnswer, Source } from './source';

const renders = new Map<string, number>();

vi.mock('../shared/field', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../shared/field')>();
  const Field = (props: FieldProps) => {
    const key =
      props.label === 'Rule' ? `rule ${(props.children as ReactElement<{ value: string }>).props.value}` : props.label;
    renders.set(key, (renders.get(key) ?? 0) + 1);
    return <actual.Field {...props} />;
  };
  return { ...actual, Field };
});

// 60 findings, more than the list draws at once, each with a rule of its own.
const many = manyFindings(60);
const findings: FindingsResponseBody = {
  ...many,
  findings: many.findings.map((finding, i) => ({ ...finding, rule_id: `rule-${i}` })),
};
const ruleKeys = findings.findings.map((finding) => `rule ${finding.rule_id}`);

let next: StatusSnapshot;

function source(): Source {
  return {
    // Every answer a fresh object, as every read parses the host's text anew.
    read: vi.fn(() => Promise.resolve<ReadAnswer>({ kind: 'snapshot', snapshot: copyOf(next) })),
    readFindings: vi.fn(() => Promise.resolve({ kind: 'findings' as const, findings })),
  };
}

beforeEach(() => {
  // Only the clock is the test's: the list is drawn over real frames.
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(fixtureNow);
  next = calmSnapshot;
  // Data saver holds the chain at its first read: each further read is a "Check now".
  Object.defineProperty(navigator, 'connection', { configurable: true, value: { saveData: true } });
});

afterEach(() => {
  vi.useRealTimers();
  delete (navigator as unknown as { connection?: unknown }).connection;
});

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const pane = () => document.getElementById('lk-pane') as HTMLElement;
const seenTexts = () =>
  [...pane().querySelectorAll('li.lk-finding')].map((item) => item.querySelector('dd')?.textContent);

async function openDetections() {
  render(<App source={source()} />);
  await settle();
  fireEvent.click(within(screen.getByRole('navigation', { name: 'Areas' })).getByRole('button', { name: 'Detections' }));
  // Settled: every finding drawn, and each known to be in view (jsdom lays
  // nothing out, so all are).
  await waitFor(
    () => {
      expect(pane().querySelectorAll('li.lk-finding')).toHaveLength(60);
      expect(pane().querySelectorAll('li.lk-finding[data-offscreen]')).toHaveLength(0);
    },
    { timeout: 30_000 },
  );
}

async function checkNow() {
  const bar = document.querySelector('.lk-app__bar') as HTMLElement;
  fireEvent.click(within(bar).getByRole('button', { name: 'Check now' }));
  await settle();
  expect(within(bar).getByRole('button', { name: 'Check now' })).toBeInTheDocument();
}

const withMoreMatches = () => {
  const changed = copyOf(calmSnapshot);
  changed.detection.matches += 1;
  return changed;
};

describe('a status read with the Detections area open', () => {
  it.each<[string, () => StatusSnapshot, number, boolean]>([
    ['the same snapshot again', () => calmSnapshot, 0, false],
    ['the same snapshot, a minute later', () => calmSnapshot, 60_000, false],
    ['new counters', withMoreMatches, 0, true],
    ['new counters, a minute later', withMoreMatches, 60_000, true],
  ])('%s: no finding is drawn again', async (_name, snapshot, later, summaryDrawn) => {
    await openDetections();
    const before = seenTexts();
    renders.clear();
    next = snapshot();
    vi.setSystemTime(fixtureNow + later);
    await checkNow();
    expect(ruleKeys.filter((key) => renders.has(key))).toEqual([]);
    expect(renders.has('Indicators loaded')).toBe(summaryDrawn);
    // The ages move with the clock all the same.
    const expected = findings.findings.map((finding) =>
      relativeText((fixtureNow + later - Date.parse(finding.observed_at)) / 1000),
    );
    expect(seenTexts()).toEqual(expected);
    expect(seenTexts().filter((text, i) => text !== before[i])).toHaveLength(later === 0 ? 0 : 60);
  }, 60_000);
});
