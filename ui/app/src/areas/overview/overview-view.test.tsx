import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf, fixtureNow, richSnapshot, zeroSectionsSnapshot } from '../../../tests/fixtures/snapshots';
import { OverviewView } from './overview-view';

function renderView(snapshot: StatusSnapshot, extra: Partial<Parameters<typeof OverviewView>[0]> = {}) {
  return render(<OverviewView snapshot={snapshot} now={fixtureNow} locale="en-GB" {...extra} />);
}

const valueOf = (label: string) => screen.getByText(label, { selector: 'dt' }).parentElement!.querySelector('dd')!;

/** Each tile as [name, line, status mark or null, unavailable flag]. */
function tiles(): [string, string, string | null, boolean][] {
  return [...document.querySelectorAll<HTMLElement>('ul.lk-glance > li > button.lk-tile')].map((tile) => [
    tile.querySelector('.lk-tile__name')!.textContent,
    tile.querySelector('.lk-tile__line')!.textContent,
    tile.querySelector('.lk-tile__line .lk-status')?.getAttribute('data-status') ?? null,
    tile.getAttribute('data-unavailable') === 'true',
  ]);
}

describe('OverviewView', () => {
  let consoleError: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    consoleError = vi.spyOn(console, 'error');
  });
  afterEach(() => {
    expect(consoleError).not.toHaveBeenCalled();
  });

  it('rich: the banner, every tile and the installation facts', () => {
    renderView(richSnapshot, { onRefresh: () => {} });
    expect(screen.getByRole('heading', { level: 2, name: 'Overview' })).toBeInTheDocument();
    const state = document.querySelector('p.lk-banner__state .lk-status')!;
    expect(state).toHaveAttribute('data-status', 'degraded');
    expect(state).toHaveTextContent('Running with reduced function');
    expect(document.querySelector('p.lk-headline--hero')).toHaveTextContent(
      'This app is older than the Larkspire software on your computer, and cannot describe everything it reports.',
    );
    expect(document.querySelector('p.lk-banner__age')).toHaveTextContent('Last checked now');

    expect(tiles()).toEqual([
      ['Protection', '2 of 8 active', null, false],
      ['Monitoring', '1 of 3 collecting', 'degraded', false],
      ['Reporting', 'At least 1,400 records lost', 'attention', false],
      ['Privacy', 'No summary — open it for detail', null, false],
      ['Support', 'Copy this snapshot', null, false],
      ['Scanning', 'Not reported', 'degraded', true],
      ['Detections', '12,345 loaded · 1234 of 5678 matched are actionable', 'attention', false],
      ['Quarantine', 'Not built', 'unsupported', true],
      ['Response', 'Starting', 'degraded', true],
    ]);

    expect(valueOf('Agent version')).toHaveTextContent('4.2.0<U+202E>beta');
    expect(valueOf('Build').textContent).toBe('not stamped by whatever built it');
    expect(valueOf('Build').querySelector('.lk-unavailable')).toBeNull();
    expect(within(valueOf('Started')).getByText('Unavailable')).toBeInTheDocument();
    expect(within(valueOf('Uptime')).getByText('Unavailable')).toBeInTheDocument();
    expect(valueOf('Contract')).toHaveTextContent('1.7');
  });

  it('calm: a running service, the fourth headline and tiles without marks', () => {
    renderView(calmSnapshot);
    expect(document.querySelector('p.lk-banner__state')).toHaveTextContent('Running');
    expect(document.querySelector('p.lk-headline--hero')).toHaveTextContent(
      'Larkspire is watching your computer and checking what it sees against known threats.',
    );
    expect(tiles()).toEqual([
      ['Protection', '8 of 8 active', null, false],
      ['Monitoring', '2 of 2 collecting', null, false],
      ['Reporting', 'Staying on your computer', null, false],
      ['Privacy', 'No summary — open it for detail', null, false],
      ['Support', 'Copy this snapshot', null, false],
      ['Scanning', 'No summary — open it for detail', null, false],
      ['Detections', '12,345 loaded · 0 of 40 matched are actionable', null, false],
      ['Quarantine', 'No summary — open it for detail', null, false],
      ['Response', 'No summary — open it for detail', null, false],
    ]);
    expect(valueOf('Build')).toHaveTextContent('ci-2026.02.27-r118');
    expect(valueOf('Started')).toHaveTextContent('2 days ago');
    expect(valueOf('Uptime')).toHaveTextContent('2d');
    expect(valueOf('Platform')).toHaveTextContent('Debian GNU/Linux 12 · x86_64');
  });

  it('zero sections: the not-enabled and unreported capability areas, nothing loaded', () => {
    renderView(zeroSectionsSnapshot);
    expect(tiles()).toEqual([
      ['Protection', '1 of 2 active', null, false],
      ['Monitoring', '1 of 1 collecting', null, false],
      ['Reporting', 'Leaving your computer', null, false],
      ['Privacy', 'No summary — open it for detail', null, false],
      ['Support', 'Copy this snapshot', null, false],
      ['Scanning', 'Not enabled', 'degraded', true],
      ['Detections', 'Not reported', 'degraded', true],
      ['Quarantine', 'Not reported', 'degraded', true],
      ['Response', 'Not reported', 'degraded', true],
    ]);
  });

  it('a tile leads to its area, an unavailable one too', async () => {
    const onNavigate = vi.fn();
    renderView(richSnapshot, { onNavigate });
    const buttons = [...document.querySelectorAll<HTMLButtonElement>('button.lk-tile')];
    await userEvent.click(buttons[0]!);
    await userEvent.click(buttons[5]!);
    expect(onNavigate.mock.calls).toEqual([['capabilities'], ['scanning']]);
  });

  it.each([
    [false, 'Check now', null],
    [true, 'Reading…', 'true'],
  ])('reading %s: the banner button reads "%s" and stays pressable', async (reading, text, flag) => {
    const onRefresh = vi.fn();
    renderView(calmSnapshot, { onRefresh, reading });
    const button = screen.getByRole('button', { name: text });
    expect(button).toHaveClass('lk-button', 'lk-button--primary');
    expect(button).not.toBeDisabled();
    expect(button.getAttribute('data-reading')).toBe(flag);
    expect(button.getAttribute('aria-busy')).toBe(flag);
    await userEvent.click(button);
    expect(onRefresh).toHaveBeenCalledTimes(1);
    expect(document.querySelector('p.lk-banner__caveat')).toHaveTextContent(
      'Checks again. This app only reads — it changes nothing on your computer.',
    );
  });

  it('without onRefresh there is no banner action', () => {
    renderView(calmSnapshot);
    expect(document.querySelector('.lk-banner__act')).toBeNull();
  });

  it('a manifest with no observation and no checking leaves the tile inactive', () => {
    const snapshot = copyOf(calmSnapshot);
    snapshot.capabilities.entries = [];
    renderView(snapshot);
    expect(tiles()[0]).toEqual(['Protection', '0 of 0 active', 'inactive', false]);
    expect(document.querySelector('p.lk-headline--hero')).toHaveTextContent('Larkspire is not watching your computer.');
  });
});
