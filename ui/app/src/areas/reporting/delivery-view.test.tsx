import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf, fixtureNow, richSnapshot } from '../../../tests/fixtures/snapshots';
import { DeliveryView } from './delivery-view';

function renderView(snapshot: StatusSnapshot) {
  return render(<DeliveryView snapshot={snapshot} now={fixtureNow} locale="en-GB" />);
}

const valueOf = (label: string) => screen.getByText(label, { selector: 'dt' }).parentElement!.querySelector('dd')!;
const noteTexts = () => [...document.querySelectorAll('p.lk-note')].map((note) => note.textContent ?? '');

const privacyPointer =
  'What the upload policy withheld before any of this was offered to a destination is on Privacy. It is counted there rather than here because "is the backlog moving" and "what was held back about me" are different questions, and only one of them is about delivery.';

describe('DeliveryView', () => {
  it('rich: a failing configured host shows the attention mark, raw word and all three notes', () => {
    renderView(richSnapshot);
    expect(screen.getByRole('heading', { level: 2, name: 'Sent from your computer' })).toBeInTheDocument();
    expect(document.querySelector('p.lk-headline')).toHaveTextContent('Telemetry is configured to leave your computer.');
    const destination = valueOf('Destination');
    expect(destination.querySelector('.lk-status')).toHaveAttribute('data-status', 'attention');
    expect(destination.querySelector('.lk-status__label')).toHaveTextContent('configured host');
    expect(destination.querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', 'configured-host');
    expect(valueOf('Profile')).toHaveTextContent('corp<U+202E>prod');
    expect(within(valueOf('Last durable acknowledgment')).getByText('Unavailable')).toBeInTheDocument();
    expect(valueOf('Records durably accepted')).toHaveTextContent('1,234,567');

    expect(noteTexts()).toEqual([
      'Not arriving — the last 3 attempts in a row failed. A destination is configured and the records are not reaching it, which is a different state from having nowhere to send them and from sending nothing.',
      'Stalled — 7 replies in a row accepted nothing. Your computer is being answered and none of what it sent is being kept, so the backlog here will not clear. Restarting does not fix this: the state is held in what is still in flight and survives a restart, and a reinstall.',
      privacyPointer,
      'A destination returning something an acknowledgment cannot be read from is not a transport failure — the bytes arrived. Nothing is released on one, so a stall here looks like an idle computer unless this number is read.',
    ]);
    expect(document.querySelectorAll('p.lk-note--attention')).toHaveLength(2);
    expect(screen.getByText('Restarting does not fix this').tagName).toBe('STRONG');
  });

  it('calm: destination none stays home, without a raw value or any note but the pointer', () => {
    renderView(calmSnapshot);
    expect(document.querySelector('p.lk-headline')).toHaveTextContent('Nothing leaves your computer.');
    const destination = valueOf('Destination');
    expect(destination.querySelector('.lk-status')).toHaveAttribute('data-status', 'inactive');
    expect(destination).toHaveTextContent('none');
    expect(destination.querySelector('.lk-field__raw')).toBeNull();
    expect(noteTexts()).toEqual([privacyPointer]);
  });

  it.each([
    ['unknown', 'A destination this client cannot identify', 'unknown', 'unknown'],
    ['file-sink-local', 'file-sink (local)', 'active', 'file-sink-local'],
  ])('destination %s is labelled and keeps its raw word', (word, label, status, raw) => {
    const snapshot = copyOf(calmSnapshot);
    snapshot.delivery.destination = word as never;
    renderView(snapshot);
    expect(document.querySelector('p.lk-headline')).toHaveTextContent('Telemetry is configured to leave your computer.');
    const destination = valueOf('Destination');
    expect(destination.querySelector('.lk-status')).toHaveAttribute('data-status', status);
    expect(destination.querySelector('.lk-status__label')).toHaveTextContent(label);
    expect(destination.querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', raw);
  });

  it('a stall counter that is absent raises no note', () => {
    const snapshot = copyOf(calmSnapshot);
    delete (snapshot.delivery as Partial<typeof snapshot.delivery>).consecutive_acks_without_release;
    renderView(snapshot);
    expect(noteTexts()).toEqual([privacyPointer]);
  });
});
