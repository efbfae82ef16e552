import { render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LossSummary, StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf, richSnapshot } from '../../../tests/fixtures/snapshots';
import { LossView } from './loss-view';

function renderWithLoss(loss: LossSummary[] | undefined) {
  const snapshot: StatusSnapshot = copyOf(calmSnapshot);
  if (loss) snapshot.loss = loss;
  return render(<LossView snapshot={snapshot} locale="en-GB" />);
}

const loss = (count: number, lower_bound: boolean, source = 'spool', reason = 'shed'): LossSummary => ({
  count,
  lower_bound,
  reason,
  source,
});

const lowerBoundNote =
  'At least one figure is a lower bound. Your computer knows it lost at least this much and cannot say it lost only this much.';

describe('LossView', () => {
  let consoleError: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    consoleError = vi.spyOn(console, 'error');
  });
  afterEach(() => {
    expect(consoleError).not.toHaveBeenCalled();
  });

  it('no loss: the active mark, the no-gap sentence and 48 evenly spaced bars', () => {
    renderWithLoss(undefined);
    const headline = document.querySelector('p.lk-headline')!;
    expect(headline.querySelector('.lk-status')).toHaveAttribute('data-status', 'active');
    expect(headline).toHaveTextContent('No loss declared — Your computer reports no gap in what it collected or delivered.');
    const row = screen.getByRole('img', { name: 'An unbroken row of evenly spaced marks, with none missing.' });
    const xs = [...row.querySelectorAll('rect')].map((rect) => Number(rect.getAttribute('x')));
    expect(xs).toHaveLength(48);
    expect(xs[0]).toBe(2);
    expect(xs.every((x, i) => i === 0 || x - xs[i - 1]! === 10)).toBe(true);
    expect(row).toHaveAttribute('viewBox', '0 0 480 96');
  });

  it.each([
    ['one exact entry', [loss(12, false)], 'Loss declared — 12 records across 1 source.', false],
    [
      'two entries, one a lower bound',
      [loss(1000, false, 'process'), loss(200, true)],
      'Loss declared — at least 1,200 records across 2 sources.',
      true,
    ],
  ])('%s', (_name, entries, headline, lower) => {
    renderWithLoss(entries);
    expect(document.querySelector('p.lk-headline')).toHaveTextContent(headline);
    expect(document.querySelector('p.lk-headline .lk-status')).toHaveAttribute('data-status', 'attention');
    expect(document.querySelectorAll('.lk-field')).toHaveLength(entries.length);
    expect(screen.queryByText(lowerBoundNote) !== null).toBe(lower);
  });

  it('rich: repeated entries each get a row, with escaped sources and lower bounds', () => {
    render(<LossView snapshot={richSnapshot} locale="en-GB" />);
    const rows = [...document.querySelectorAll('.lk-field')].map((field) => [
      field.querySelector('dt')!.textContent,
      field.querySelector('dd')!.textContent,
    ]);
    expect(rows).toEqual([
      [
        'process<U+202E>sensor This identifier contains hidden or direction-changing characters, shown here as U+202E.',
        '1,000 ring buffer overrun',
      ],
      ['spool', 'at least 200 spool shed'],
      ['spool', 'at least 200 spool shed'],
    ]);
    expect(document.querySelector('p.lk-headline')).toHaveTextContent('at least 1,400 records across 3 sources.');
  });
});
