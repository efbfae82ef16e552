import { render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { calmSnapshot, copyOf, fixtureNow, richSnapshot, zeroSectionsSnapshot } from '../../../tests/fixtures/snapshots';
import { ProtectionView } from './protection-view';

function renderView(snapshot = richSnapshot) {
  return render(<ProtectionView snapshot={snapshot} now={fixtureNow} locale="en-GB" />);
}

function fieldValue(label: string, scope: HTMLElement = document.body): HTMLElement {
  const term = within(scope).getByText(label, { selector: 'dt' });
  return term.parentElement!.querySelector('dd')!;
}

describe('ProtectionView', () => {
  // React reports duplicate keys of repeated agent-named entries here.
  let consoleError: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    consoleError = vi.spyOn(console, 'error');
  });
  afterEach(() => {
    expect(consoleError).not.toHaveBeenCalled();
  });

  it('rich: an unreadable capability gives the older-app headline and an unknown row', () => {
    renderView();
    expect(screen.getByRole('heading', { level: 2, name: 'Protection' })).toBeInTheDocument();
    expect(document.querySelector('p.lk-headline')).toHaveTextContent(
      'This app is older than the Larkspire software on your computer, and cannot describe everything it reports.',
    );
    const rows = document.querySelectorAll('.lk-capability-rows .lk-field');
    expect(rows).toHaveLength(richSnapshot.capabilities.entries.length);
    const labels = [...rows].map((row) => row.querySelector('dt')!.textContent);
    expect(labels).toEqual([
      'Process observation',
      'File observation',
      'Network observation',
      'Unknown to this client',
      'Detection',
      'Quarantine',
      'Response',
      'Prevention',
    ]);
  });

  it('rich: each row shows the state mark, the raw state word and the reason escaped', () => {
    renderView();
    const rows = [...document.querySelectorAll<HTMLElement>('.lk-capability-rows .lk-field')];
    const file = rows[1]!;
    expect(file.querySelector('.lk-status')).toHaveAttribute('data-status', 'degraded');
    expect(file.querySelector('.lk-status__label')).toHaveTextContent('Degraded');
    expect(file.querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', 'degraded');
    const reason = file.querySelector('.lk-status__reason')!;
    expect(reason).toHaveTextContent('driver filter <U+202E>off<U+202C> for removable media');
    expect(within(reason as HTMLElement).getByRole('note')).toHaveTextContent(
      'This reason contains hidden or direction-changing characters, shown here as U+202C, U+202E.',
    );
    expect(rows[0]!.querySelector('.lk-status__reason')).toBeNull();
    expect(rows[6]!.querySelector('.lk-status')).toHaveAttribute('data-status', 'enabled');
    expect(rows[7]!.querySelector('.lk-status__label')).toHaveTextContent('Unknown to this client');
  });

  it('rich: the list facts, the content look with its result, and both paused downloads', () => {
    renderView();
    expect(fieldValue('Gathered')).toHaveTextContent('1 minute ago');
    expect(fieldValue('Describes version')).toHaveTextContent('4.2.0<U+2066>rc');
    const look = screen.getByRole('region', { name: 'Looking for new content' });
    expect(fieldValue('Last look began', look)).toHaveTextContent('5 minutes ago');
    expect(within(fieldValue('and ended', look)).getByText('Unavailable')).toBeInTheDocument();
    const result = fieldValue('Result', look);
    expect(result.querySelector('.lk-status')).toHaveAttribute('data-status', 'attention');
    expect(result).toHaveTextContent('The update information was read and refused');
    expect(result.querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', 'metadata-refused');

    const paused = screen.getByRole('region', { name: 'Downloads this computer has paused' });
    expect(paused.querySelector('p.lk-note')).toHaveTextContent(
      'These were downloaded and thrown away several times, so Larkspire has stopped fetching them for now. It is still using the content it already has, and it will try again by itself.',
    );
    const fetches = paused.querySelectorAll('.lk-field');
    expect(fetches).toHaveLength(2);
    expect(fetches[0]!.querySelector('dt')).toHaveTextContent('rules/core');
    expect(fetches[0]!.querySelector('dd')).toHaveTextContent(
      'paused — 3 discarded, the last 20 minutes ago. Next attempt in 5 minutes. Reason given: signature did not verify<U+200D>',
    );
    expect(fetches[1]!.querySelector('dd')).toHaveTextContent('paused — 1,234 discarded, the last 10 minutes ago. Next attempt in 2 hours.');
  });

  it('calm: the fourth headline, a verified look and no paused downloads', () => {
    renderView(calmSnapshot);
    expect(document.querySelector('p.lk-headline')).toHaveTextContent(
      'Larkspire is watching your computer and checking what it sees against known threats.',
    );
    expect(document.querySelectorAll('.lk-status__reason')).toHaveLength(0);
    const look = screen.getByRole('region', { name: 'Looking for new content' });
    expect(fieldValue('Result', look)).toHaveTextContent('Checked, and what arrived was verified');
    expect(screen.queryByRole('region', { name: 'Downloads this computer has paused' })).toBeNull();
  });

  it('no content section: neither content section shows', () => {
    renderView(zeroSectionsSnapshot);
    expect(screen.queryByRole('region', { name: 'Looking for new content' })).toBeNull();
    expect(screen.queryByRole('region', { name: 'Downloads this computer has paused' })).toBeNull();
  });

  it('content with only an empty deferred list: two Unavailable times and no result', () => {
    const snapshot = copyOf(zeroSectionsSnapshot);
    snapshot.content = { deferred: [] };
    renderView(snapshot);
    const look = screen.getByRole('region', { name: 'Looking for new content' });
    expect(within(look).getAllByText('Unavailable')).toHaveLength(2);
    expect(within(look).queryByText('Result')).toBeNull();
    expect(screen.queryByRole('region', { name: 'Downloads this computer has paused' })).toBeNull();
  });

  it('an empty manifest: not watching, no rows', () => {
    const snapshot = copyOf(calmSnapshot);
    snapshot.capabilities.entries = [];
    renderView(snapshot);
    expect(document.querySelector('p.lk-headline')).toHaveTextContent('Larkspire is not watching your computer.');
    expect(document.querySelectorAll('.lk-capability-rows .lk-field')).toHaveLength(0);
  });
});
