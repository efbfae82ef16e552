import { render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf, fixtureNow, richSnapshot, zeroSectionsSnapshot } from '../../../tests/fixtures/snapshots';
import { SensorsView } from './sensors-view';

function renderView(snapshot: StatusSnapshot) {
  return render(<SensorsView snapshot={snapshot} now={fixtureNow} locale="en-GB" />);
}

function valueOf(label: string, scope: HTMLElement): HTMLElement {
  return within(scope).getByText(label, { selector: 'dt' }).parentElement!.querySelector('dd')!;
}

const attentionNotes = () => [...document.querySelectorAll('p.lk-note--attention')].map((note) => note.textContent);

const coverageGap =
  'A coverage gap — Flows were refused because no capture in this build covers their address family. Your computer is not observing that traffic at all.';
const unreadable =
  'Records could not be read Flow records arrived and could not be decoded, which means the decoder is reading wrong offsets rather than the endpoint being quiet.';

describe('SensorsView', () => {
  // React reports duplicate keys of repeated agent-named entries here.
  let consoleError: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    consoleError = vi.spyOn(console, 'error');
  });
  afterEach(() => {
    expect(consoleError).not.toHaveBeenCalled();
  });

  it('rich: one section per sensor, duplicates included, with escaped reasons', () => {
    renderView(richSnapshot);
    const sensorSections = screen.getAllByRole('heading', { level: 3 }).map((heading) => heading.textContent);
    expect(sensorSections).toEqual(['process', 'network', 'network', 'Process graph', 'Flow table']);

    const [process, network] = screen.getAllByRole('region').filter((region) => region.querySelector(':scope > h3'));
    expect(valueOf('Collecting', process!).querySelector('.lk-status')).toHaveAttribute('data-status', 'active');
    expect(valueOf('Events observed', process!)).toHaveTextContent('1,234,567');
    expect(valueOf('Lost before we saw them', process!)).toHaveTextContent('12');
    expect(valueOf('Last event', process!)).toHaveTextContent('2 seconds ago');

    const collecting = valueOf('Collecting', network!);
    expect(collecting.querySelector('.lk-status')).toHaveAttribute('data-status', 'inactive');
    expect(collecting).toHaveTextContent('Not collecting — kernel <U+202E>probe<U+202C> refused to attach');
    expect(collecting.querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', 'network');
    expect(within(valueOf('Last event', network!)).getByText('Unavailable')).toBeInTheDocument();
  });

  it('rich: both attention notes and the closing reason list', () => {
    renderView(richSnapshot);
    expect(attentionNotes()).toEqual([coverageGap, unreadable]);
    const table = screen.getByRole('region', { name: 'Flow table' });
    expect(valueOf('Attributed to a process', table)).toHaveTextContent('1,200 of 40,000');
    expect(valueOf('…left provisional, the PID had been reused', table)).toHaveTextContent('40');
    const closing = screen.getByRole('region', { name: 'Sensors' }).querySelector(':scope > dl.lk-field-list')!;
    const reasons = [...closing.querySelectorAll('.lk-field')].map((field) => [
      field.querySelector('dt')!.textContent,
      field.querySelector('dd')!.textContent,
    ]);
    expect(reasons).toEqual([
      [
        'network',
        'kernel <U+202E>probe<U+202C> refused to attach This sensor reason contains hidden or direction-changing characters, shown here as U+202C, U+202E.',
      ],
      ['network', 'second instance'],
    ]);
  });

  it('calm: no attention note and no reason list', () => {
    renderView(calmSnapshot);
    expect(attentionNotes()).toEqual([]);
    expect(document.querySelectorAll('.lk-status__reason')).toHaveLength(0);
    const graph = screen.getByRole('region', { name: 'Process graph' });
    expect(valueOf('Parent links resolved', graph)).toHaveTextContent('5,120');
  });

  it.each([
    ['only undecodable records', 0, 4, [unreadable]],
    ['only a coverage gap', 2, 0, [coverageGap]],
    ['neither', 0, 0, []],
  ])('notes with %s', (_name, unqualified, undecodable, notes) => {
    const snapshot = copyOf(calmSnapshot);
    snapshot.network.flows_unqualified = unqualified;
    snapshot.network.flows_undecodable = undecodable;
    renderView(snapshot);
    expect(attentionNotes()).toEqual(notes);
  });

  it('zero sections: the process graph and flow table show zeros, not Unavailable', () => {
    renderView(zeroSectionsSnapshot);
    const graph = screen.getByRole('region', { name: 'Process graph' });
    expect(within(graph).queryByText('Unavailable')).toBeNull();
    expect(valueOf('Events with no observed start', graph)).toHaveTextContent('0');
    expect(valueOf('Attributed to a process', screen.getByRole('region', { name: 'Flow table' }))).toHaveTextContent('0 of 0');
  });

  it('no network section: every flow value Unavailable and no note', () => {
    const snapshot = copyOf(richSnapshot);
    delete (snapshot as Partial<StatusSnapshot>).network;
    renderView(snapshot);
    const table = screen.getByRole('region', { name: 'Flow table' });
    expect(within(table).getAllByText('Unavailable')).toHaveLength(12);
    expect(attentionNotes()).toEqual([]);
  });

  it('no sensors: only the headline, even with identity and network reported', () => {
    const snapshot = copyOf(richSnapshot);
    snapshot.sensors = [];
    renderView(snapshot);
    expect(document.querySelector('p.lk-headline')).toHaveTextContent('This build reports no sensors.');
    expect(screen.queryByRole('region', { name: 'Process graph' })).toBeNull();
    expect(screen.queryByRole('region', { name: 'Flow table' })).toBeNull();
    expect(document.querySelectorAll('.lk-field')).toHaveLength(0);
  });
});
