import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf, richSnapshot, zeroSectionsSnapshot } from '../../../tests/fixtures/snapshots';
import { HeldView } from './held-view';

function renderView(snapshot: StatusSnapshot) {
  return render(<HeldView snapshot={snapshot} locale="en-GB" />);
}

const region = (name: string) => screen.getByRole('region', { name });
const valueOf = (scope: HTMLElement, label: string) =>
  within(scope).getByText(label, { selector: 'dt' }).parentElement!.querySelector('dd')!;
const attention = () => [...document.querySelectorAll('p.lk-note--attention .lk-status__label')].map((l) => l.textContent);

describe('HeldView', () => {
  it('rich: queue, disk, recovery and store figures in their number forms', () => {
    renderView(richSnapshot);
    const queue = region('In-memory queue');
    const pressure = valueOf(queue, 'Pressure');
    expect(pressure.querySelector('.lk-status')).toHaveAttribute('data-status', 'attention');
    expect(pressure).toHaveTextContent('Shedding records');
    expect(pressure.querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', 'shedding');
    expect(valueOf(queue, 'Bytes held')).toHaveTextContent('1.5 KiB');
    expect(valueOf(queue, 'Oldest record')).toHaveTextContent('1d 1h 1m');

    const disk = region('Held on disk');
    expect(valueOf(disk, 'Bytes held')).toHaveTextContent('5.0 MiB');
    expect(valueOf(disk, 'Quota')).toHaveTextContent('1.0 GiB');
    expect(valueOf(disk, 'Reserve left for a critical record')).toHaveTextContent('1023.9 KiB');
    expect(valueOf(disk, 'Records held')).toHaveTextContent('9,021');

    const recovery = region('Last recovery');
    expect(valueOf(recovery, 'Bytes discarded from a torn tail')).toHaveTextContent('512 B');
    expect(within(recovery).getByText(/^The delivery configuration changed while a backlog was held\./)).toBeInTheDocument();

    const store = region('Durable local store');
    expect(valueOf(store, 'Could not be kept')).toHaveTextContent('3');
    expect(valueOf(region('Dropped at the last open'), 'Discarded from a damaged tail')).toHaveTextContent('4.0 KiB');
  });

  it('rich: the failed-append and failed-commit notes', () => {
    renderView(richSnapshot);
    expect(attention()).toEqual(['Observations are being dropped', 'A hole in local history']);
    expect(document.querySelectorAll('p.lk-note--attention')[0]).toHaveTextContent(
      'Observations are being dropped — A write that fails is not the limits doing their job — it is this computer unable to keep a record it was given. No other number here would reveal it.',
    );
    expect(document.querySelectorAll('p.lk-note--attention')[1]).toHaveTextContent(
      'A hole in local history — Records reached the store and could not be written. They were not uploaded either, so nothing else here would reveal them.',
    );
  });

  it('calm: no notes and no recovery section', () => {
    renderView(calmSnapshot);
    expect(attention()).toEqual([]);
    expect(screen.queryByRole('region', { name: 'Last recovery' })).toBeNull();
    expect(valueOf(region('In-memory queue'), 'Oldest record')).toHaveTextContent('0s');
  });

  it('a recovery without foreign frames shows the section without the redirect note', () => {
    const snapshot = copyOf(calmSnapshot);
    snapshot.spool.last_recovery = {
      bytes_discarded: 0,
      frames_foreign_route: 0,
      frames_recovered: 4,
      records_expired: 0,
      records_shed: 0,
    };
    renderView(snapshot);
    const recovery = region('Last recovery');
    expect(recovery.querySelectorAll('p.lk-note')).toHaveLength(1);
  });

  it('zero store: zeros shown; missing store: every store value Unavailable', () => {
    renderView(zeroSectionsSnapshot);
    expect(within(region('Durable local store')).queryByText('Unavailable')).toBeNull();
    renderView((() => {
      const snapshot = copyOf(calmSnapshot);
      delete (snapshot as Partial<StatusSnapshot>).store;
      return snapshot;
    })());
    const stores = screen.getAllByRole('region', { name: 'Durable local store' });
    expect(within(stores[1]!).getAllByText('Unavailable')).toHaveLength(7);
  });
});
