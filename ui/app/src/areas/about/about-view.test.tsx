import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, richSnapshot } from '../../../tests/fixtures/snapshots';
import { AboutView } from './about-view';

function renderView(snapshot: StatusSnapshot) {
  return render(<AboutView snapshot={snapshot} />);
}

const valueOf = (label: string) => screen.getByText(label, { selector: 'dt' }).parentElement!.querySelector('dd')!;

describe('AboutView', () => {
  it('names the interface and the contract it speaks', () => {
    renderView(calmSnapshot);
    expect(valueOf('Interface')).toHaveTextContent('Larkspire desktop');
    expect(valueOf('Status contract')).toHaveTextContent('1.7');
    expect(valueOf('Build')).toHaveTextContent('ci-2026.02.27-r118');
    expect(valueOf('Platform')).toHaveTextContent('Debian GNU/Linux 12 · x86_64');
    expect(valueOf('Reported contract')).toHaveTextContent('1.7');
  });

  it('an absent build stamp reads as plain text, never Unavailable', () => {
    renderView(richSnapshot);
    const build = valueOf('Build');
    expect(build.textContent).toBe('not stamped by whatever built it');
    expect(build.querySelector('.lk-unavailable')).toBeNull();
    expect(valueOf('Agent version')).toHaveTextContent('4.2.0<U+202E>beta');
  });

  it('lists every bundled package with its licence and publisher', () => {
    renderView(calmSnapshot);
    const notices = screen.getByRole('region', { name: 'Open source notices' });
    expect(notices.querySelector('p.lk-note')).toHaveTextContent(
      '4 packages under 2 licences: ISC, MIT. Generated from the installed renderer dependencies, so a dependency cannot be added without appearing here.',
    );
    const rows = [...notices.querySelectorAll('.lk-field')].map((field) => [
      field.querySelector('dt')!.textContent,
      field.querySelector('.lk-field__raw')!.getAttribute('data-raw-value'),
      field.querySelector('dd')!.firstChild!.textContent,
    ]);
    expect(rows.slice(0, 3)).toEqual([
      ['lucide-react 1.33.0', 'ISC', 'Eric Fennis'],
      ['react 19.2.0', 'MIT', 'See the package for its copyright holders.'],
      ['react-dom 19.2.0', 'MIT', 'See the package for its copyright holders.'],
    ]);
    expect(rows[3]![0]).toMatch(/^scheduler \d/);
  });
});
