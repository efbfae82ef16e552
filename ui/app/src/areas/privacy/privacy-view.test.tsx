import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf, richSnapshot, zeroSectionsSnapshot } from '../../../tests/fixtures/snapshots';
import { PrivacyView } from './privacy-view';

function renderView(snapshot: StatusSnapshot) {
  return render(<PrivacyView snapshot={snapshot} locale="en-GB" />);
}

function withFigures(input: number, projected: number, withheld: number): StatusSnapshot {
  const snapshot = copyOf(calmSnapshot);
  Object.assign(snapshot.projection, { records_input: input, records_projected: projected, records_withheld: withheld });
  return snapshot;
}

const balanceNote = () => document.querySelector('p.lk-note--attention')?.textContent ?? null;
const policyValue = () => screen.getByText('Policy in force', { selector: 'dt' }).parentElement!.querySelector('dd')!;

describe('PrivacyView', () => {
  it.each([
    ['balanced', 100, 70, 30, null],
    [
      'records missing',
      100,
      60,
      30,
      'Records are unaccounted for 10 records are unaccounted for between the store and the queue. Nothing else on this screen would report them.',
    ],
    [
      'records counted twice',
      100,
      80,
      30,
      'Records are counted twice 10 records are counted twice: projected plus withheld exceeds what went in.',
    ],
    [
      'a large shortfall grouped',
      2_000_000,
      500_000,
      300_000,
      'Records are unaccounted for 1,200,000 records are unaccounted for between the store and the queue. Nothing else on this screen would report them.',
    ],
  ])('%s', (_name, input, projected, withheld, note) => {
    renderView(withFigures(input, projected, withheld));
    expect(balanceNote()).toBe(note);
  });

  it('rich: the five figures, the imbalance and the escaped policy hash', () => {
    renderView(richSnapshot);
    const figures = [...screen.getByRole('region', { name: 'What was held back' }).querySelectorAll('dd')].map(
      (dd) => dd.textContent,
    );
    expect(figures).toEqual(['100', '60', '30', '5', '2']);
    expect(balanceNote()).toMatch(/^Records are unaccounted for 10 records/);
    expect(policyValue()).toHaveTextContent('sha256:9f86d081<U+200B>884c7d65');
  });

  it('zero sections: zeros balance, so no note; the empty hash shows as empty', () => {
    renderView(zeroSectionsSnapshot);
    expect(balanceNote()).toBeNull();
    expect(within(screen.getByRole('region', { name: 'What was held back' })).queryByText('Unavailable')).toBeNull();
    expect(policyValue().textContent).toBe('');
  });

  it('no projection section: five Unavailable figures, no note, an empty policy value', () => {
    const snapshot = copyOf(richSnapshot);
    delete (snapshot as Partial<StatusSnapshot>).projection;
    renderView(snapshot);
    expect(within(screen.getByRole('region', { name: 'What was held back' })).getAllByText('Unavailable')).toHaveLength(5);
    expect(balanceNote()).toBeNull();
    expect(policyValue().textContent).toBe('');
  });
});
