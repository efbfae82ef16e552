import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { calmSnapshot, copyOf, fixtureNow } from '../../tests/fixtures/snapshots';
import type { ReadingState } from '../reading/reading-state';
import type { StatusSnapshot } from '../contract/page-json';
import { AppShell, type AppShellProps } from './app-shell';

function snapshotWith(entries: unknown[]): StatusSnapshot {
  const snapshot = copyOf(calmSnapshot);
  snapshot.capabilities.entries = entries as StatusSnapshot['capabilities']['entries'];
  return snapshot;
}

// Missing scanning, degraded detection, installed quarantine (twice: the first counts), unsupported response.
const mixedManifest = snapshotWith([
  { capability: 'process_observation', state: 'active' },
  { capability: 'detection', state: 'degraded' },
  { capability: 'quarantine', state: 'installed', reason: 'waiting for policy' },
  { capability: 'quarantine', state: 'active' },
  { capability: 'response', state: 'unsupported', reason: 'not in this build' },
]);

const snapshotState = (snapshot: StatusSnapshot): ReadingState => ({ kind: 'snapshot', snapshot });

function renderShell(props: Partial<AppShellProps> = {}) {
  const all: AppShellProps = { state: snapshotState(mixedManifest), now: fixtureNow, reading: false, ...props };
  const view = render(<AppShell {...all} />);
  return { ...view, rerenderWith: (next: Partial<AppShellProps>) => view.rerender(<AppShell {...all} {...next} />) };
}

const navButton = (name: string) =>
  within(screen.getByRole('navigation', { name: 'Areas' })).getByRole('button', { name: new RegExp(`^${name}`) });
const pane = () => document.getElementById('lk-pane') as HTMLElement;

describe('navigation', () => {
  it('has twelve buttons in three groups, the utility group without a label', () => {
    renderShell();
    const groups = [...document.querySelectorAll('.lk-nav__group')];
    expect(groups.map((group) => group.getAttribute('data-group'))).toEqual(['status', 'capability', 'utility']);
    expect(groups.map((group) => group.querySelector('.lk-nav__group-label')?.textContent ?? null)).toEqual([
      'Your computer',
      'Protection',
      null,
    ]);
    expect(groups.map((group) => [...group.querySelectorAll('button.lk-nav__item')].map((b) => b.textContent))).toEqual([
      ['Overview', 'Protection', 'Monitoring', 'Reporting', 'Privacy', 'Support'],
      ['Scanningnot reported', 'Detections', 'Quarantinenot enabled', 'Responsenot built'],
      ['Settings', 'About'],
    ]);
    for (const icon of document.querySelectorAll('.lk-nav__item svg.lk-area-icon')) {
      expect(icon.getAttribute('aria-hidden')).toBe('true');
      expect(icon.getAttribute('focusable')).toBe('false');
    }
    expect(document.querySelectorAll('.lk-nav__item svg.lk-area-icon')).toHaveLength(12);
  });

  it('marks unavailable areas and the current one', () => {
    renderShell();
    const unavailable = [...document.querySelectorAll('.lk-nav__item[data-unavailable="true"]')].map(
      (button) => button.textContent,
    );
    expect(unavailable).toEqual(['Scanningnot reported', 'Quarantinenot enabled', 'Responsenot built']);
    expect(navButton('Overview')).toHaveAttribute('aria-current', 'page');
    expect(navButton('Detections')).not.toHaveAttribute('aria-current');
    expect(navButton('Detections').querySelector('.lk-nav__badge')).toBeNull();
  });

  it('while unreachable every area shows the failure view and the capability items are not reported', async () => {
    renderShell({ state: { kind: 'unreachable', reason: 'denied' } });
    for (const name of ['Scanning', 'Detections', 'Quarantine', 'Response']) {
      expect(navButton(name)).toHaveTextContent('not reported');
    }
    for (const name of ['Overview', 'Detections', 'Settings']) {
      await userEvent.click(navButton(name));
      expect(pane()).toHaveAccessibleName(name === 'Detections' ? 'Detections' : name);
      expect(within(pane()).getByText('Protection status cannot be determined')).toBeInTheDocument();
    }
  });
});

describe('pane', () => {
  it('shows the unavailable-area view of an area that was not reported', async () => {
    renderShell();
    await userEvent.click(navButton('Scanning'));
    expect(pane()).toHaveAccessibleName('Scanning');
    expect(within(pane()).getByText('This endpoint did not report on it.')).toBeInTheDocument();
    expect(within(pane()).getByText('Not reported')).toBeInTheDocument();
  });

  it('names the reason of an unsupported area', async () => {
    renderShell();
    await userEvent.click(navButton('Response'));
    expect(within(pane()).getByText('not in this build')).toBeInTheDocument();
    expect(within(pane()).getByText('Not available on this endpoint')).toBeInTheDocument();
  });

  it('starts a degraded area without a reason with the attention note, then its view', async () => {
    renderShell();
    await userEvent.click(navButton('Detections'));
    const note = pane().querySelector('.lk-note.lk-note--attention');
    expect(note).toHaveTextContent('Working, but not fully — and the endpoint did not say why');
    expect(note?.querySelector('.lk-status')).toHaveAttribute('data-status', 'degraded');
    expect(within(pane()).getByRole('heading', { level: 2, name: 'Detections' })).toBeInTheDocument();
  });

  it('quotes the reason of a degraded area as agent text', async () => {
    renderShell({
      state: snapshotState(snapshotWith([{ capability: 'scanning', state: 'degraded', reason: 'disk\u202Eslow' }])),
    });
    await userEvent.click(navButton('Scanning'));
    const note = pane().querySelector('.lk-note--attention');
    expect(note).toHaveTextContent('Working, but not fully — disk<U+202E>slow');
    expect(note).toHaveTextContent('This capability reason contains hidden');
  });

  it('shows the overview for an available quarantine area', async () => {
    renderShell({ state: snapshotState(snapshotWith([{ capability: 'quarantine', state: 'active' }])) });
    await userEvent.click(navButton('Quarantine'));
    expect(within(pane()).getByRole('heading', { level: 2, name: 'Overview' })).toBeInTheDocument();
    expect(pane().querySelector('.lk-note--attention')).toBeNull();
  });

  it.each([
    ['Protection', ['Protection']],
    ['Reporting', ['Sent from your computer', 'Held on your computer', 'What was missed']],
    ['Support', ['Status', 'Support']],
    ['Settings', ['Settings']],
    ['About', ['About']],
  ])('%s shows its views in order', async (name, headings) => {
    renderShell();
    await userEvent.click(navButton(name));
    expect(within(pane()).getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual(headings);
  });

  it('shows the contract mismatch as unreachable with the check’s sentence', () => {
    const snapshot = copyOf(calmSnapshot);
    snapshot.schema_version = '2.0';
    renderShell({ state: snapshotState(snapshot) });
    expect(within(pane()).getByText('the agent speaks contract 2.0 and this client speaks 1.7. Update the client.'))
      .toBeInTheDocument();
  });
});

describe('focus and area reports', () => {
  it('moves the focus to the pane on a change of area, never on a read', async () => {
    const { rerenderWith } = renderShell();
    expect(pane()).not.toHaveFocus();
    await userEvent.click(navButton('Privacy'));
    expect(pane()).toHaveFocus();
    navButton('Privacy').focus();
    rerenderWith({ state: snapshotState(copyOf(mixedManifest)), now: fixtureNow + 1000 });
    expect(navButton('Privacy')).toHaveFocus();
    await userEvent.click(navButton('Privacy'));
    expect(navButton('Privacy')).toHaveFocus();
  });

  it('reports the first area and every change of area', async () => {
    const onAreaChange = vi.fn();
    const { rerenderWith } = renderShell({ onAreaChange });
    expect(onAreaChange.mock.calls).toEqual([['overview']]);
    await userEvent.click(navButton('Detections'));
    rerenderWith({ onAreaChange, state: snapshotState(copyOf(mixedManifest)) });
    await userEvent.click(navButton('Detections'));
    expect(onAreaChange.mock.calls).toEqual([['overview'], ['detection']]);
  });

  it('keeps the current area through an unreachable read', async () => {
    const { rerenderWith } = renderShell();
    await userEvent.click(navButton('Privacy'));
    rerenderWith({ state: { kind: 'unreachable', reason: 'refused' } });
    expect(pane()).toHaveAccessibleName('Privacy');
    rerenderWith({ state: snapshotState(copyOf(mixedManifest)) });
    expect(within(pane()).getByRole('heading', { level: 2, name: 'Privacy' })).toBeInTheDocument();
  });
});

describe('the pane as a tab stop', () => {
  // jsdom lays nothing out: the pane is given a content height above or equal to its own.
  function layPane(contentHeight: number) {
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
      return this.id === 'lk-pane' ? 700 : 0;
    });
    vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockImplementation(function (this: HTMLElement) {
      return this.id === 'lk-pane' ? contentHeight : 0;
    });
  }

  it.each([
    ['Overview', 2000, '-1', 'scrolls, but its tiles and button take the focus'],
    ['Privacy', 2000, '0', 'scrolls with nothing to Tab to'],
    ['Privacy', 700, '-1', 'fits the window'],
  ])('%s with content %i high: tab index %s (%s)', async (area, contentHeight, tabIndex) => {
    layPane(contentHeight);
    renderShell({ onRefresh: () => {} });
    await userEvent.click(navButton('About'));
    await userEvent.click(navButton(area));
    expect(pane()).toHaveAttribute('tabindex', tabIndex);
    expect(pane()).toHaveFocus();
  });
});

describe('top bar', () => {
  it('has no button without onRefresh, and "Check now" that reads "Reading…" while reading', async () => {
    const onRefresh = vi.fn();
    const { rerenderWith } = renderShell();
    expect(screen.queryByRole('button', { name: 'Check now' })).toBeNull();
    rerenderWith({ onRefresh, reading: false });
    const bar = document.querySelector('.lk-app__bar') as HTMLElement;
    await userEvent.click(within(bar).getByRole('button', { name: 'Check now' }));
    expect(onRefresh).toHaveBeenCalledTimes(1);
    rerenderWith({ onRefresh, reading: true });
    const busy = within(bar).getByRole('button', { name: 'Reading…' });
    expect(busy).toHaveAttribute('data-reading', 'true');
    expect(busy).toHaveAttribute('aria-busy', 'true');
    expect(busy).toBeEnabled();
  });

  it('draws the wordmark and the skip link to the pane before the top bar', () => {
    renderShell();
    const skip = screen.getByRole('link', { name: 'Skip to content' });
    expect(skip).toHaveAttribute('href', '#lk-pane');
    expect(skip.compareDocumentPosition(document.querySelector('.lk-app__bar')!)).toBe(
      Node.DOCUMENT_POSITION_FOLLOWING,
    );
    expect(document.querySelector('.lk-app__wordmark')).toHaveTextContent('Larkspire');
    expect([...document.querySelectorAll('.lk-app__mark path')].map((p) => p.getAttribute('d'))).toEqual([
      'M27 28h19v11h-8v22h8v11H27Z',
      'M73 28H54v11h8v22h-8v11h19Z',
    ]);
  });
});

describe('theme', () => {
  it('applies the stored theme at start and a new choice from Settings', async () => {
    localStorage.setItem('larkspire.theme', 'dark');
    renderShell();
    expect(document.documentElement).toHaveAttribute('data-theme', 'dark');
    await userEvent.click(navButton('Settings'));
    await userEvent.click(screen.getByRole('radio', { name: 'Light' }));
    expect(document.documentElement).toHaveAttribute('data-theme', 'light');
    expect(localStorage.getItem('larkspire.theme')).toBe('light');
  });
});
