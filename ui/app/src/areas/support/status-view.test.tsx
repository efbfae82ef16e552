import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf, fixtureNow, richSnapshot } from '../../../tests/fixtures/snapshots';
import { StatusView } from './status-view';

function renderView(snapshot: StatusSnapshot) {
  return render(<StatusView snapshot={snapshot} now={fixtureNow} locale="en-GB" />);
}

const valueOf = (label: string) => screen.getByText(label, { selector: 'dt' }).parentElement!.querySelector('dd')!;

describe('StatusView', () => {
  it('calm: the headline and every field', () => {
    renderView(calmSnapshot);
    // The agent's facts without its build, between the uptime and the identifiers.
    expect([...document.querySelectorAll('dt')].map((term) => term.textContent)).toEqual([
      'Service',
      'Snapshot taken',
      'Started',
      'Uptime',
      'Agent version',
      'Platform',
      'Installation',
      'Boot',
      'Contract',
    ]);
    expect(screen.getByRole('heading', { level: 2, name: 'Status' })).toBeInTheDocument();
    expect(document.querySelector('p.lk-headline')).toHaveTextContent(
      'Larkspire is watching your computer and checking what it sees against known threats.',
    );
    const service = valueOf('Service');
    expect(service.querySelector('.lk-status')).toHaveAttribute('data-status', 'active');
    expect(service).toHaveTextContent('Running');
    expect(service.querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', 'running');
    expect(valueOf('Snapshot taken')).toHaveTextContent('now');
    expect(valueOf('Started')).toHaveTextContent('2 days ago');
    expect(valueOf('Uptime')).toHaveTextContent('2d');
    expect(valueOf('Platform')).toHaveTextContent('Debian GNU/Linux 12 · x86_64');
    expect(valueOf('Contract')).toHaveTextContent('1.7');
  });

  it('rich: identifiers shown plainly, agent texts escaped, missing times Unavailable', () => {
    renderView(richSnapshot);
    const installation = valueOf('Installation').querySelector('code')!;
    expect(installation.textContent).toBe('3f0c2a9e-\u202e-installation');
    expect(installation.querySelector('.lk-agent-text')).toBeNull();
    expect(valueOf('Boot').querySelector('code')!.textContent).toBe(richSnapshot.agent.boot_id);
    expect(valueOf('Agent version')).toHaveTextContent('4.2.0<U+202E>beta');
    expect(valueOf('Platform')).toHaveTextContent('Debian GNU/Linux 12<U+200B>');
    expect(within(valueOf('Started')).getByText('Unavailable')).toBeInTheDocument();
    expect(within(valueOf('Uptime')).getByText('Unavailable')).toBeInTheDocument();
    expect(valueOf('Service')).toHaveTextContent('Running with reduced function');
  });

  it.each([
    ['unknown', 'Could not be determined'],
    ['stopped', 'Not running'],
  ])('service state %s reads "%s"', (word, label) => {
    const snapshot = copyOf(calmSnapshot);
    snapshot.service.state = word as never;
    renderView(snapshot);
    expect(valueOf('Service').querySelector('.lk-status__label')).toHaveTextContent(label);
  });
});
