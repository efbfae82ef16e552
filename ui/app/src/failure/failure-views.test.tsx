import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { ErrorCode } from '../shared/endpoint-errors';
import type { Area } from '../shared/area-list';
import { UnavailableAreaView } from './unavailable-area-view';
import { UnreachableView } from './unreachable-view';

const fieldValue = (label: string) => {
  const term = screen.getByText(label, { selector: 'dt' });
  return term.parentElement?.querySelector('dd') as HTMLElement;
};

describe('UnreachableView', () => {
  it.each<[ErrorCode, string, string]>([
    [
      'no-endpoint',
      'No Larkspire service was found on this machine.',
      'It may not be installed. Reinstall, or contact your administrator.',
    ],
    [
      'refused',
      'A Larkspire service is present but is not accepting connections.',
      'Wait and try again, or ask an administrator to check the service.',
    ],
    [
      'denied',
      'The Larkspire service knows who you are, and this account is not permitted to read endpoint state.',
      'Sign in as the intended user, or contact your administrator.',
    ],
    [
      'unidentified',
      'The connection reached the Larkspire service, and the service could not establish who was asking.',
      'This is a fault in the connection rather than a permission you lack. Restart the service, or contact your administrator.',
    ],
    ['incompatible', 'This client and the agent are outside their compatibility window.', 'Update this client, or the agent.'],
  ])('%s: its meaning with the raw code, and its remedy', (reason, meaning, remedy) => {
    render(<UnreachableView reason={reason} />);
    expect(screen.getByRole('heading', { level: 2, name: 'Status' })).toBeInTheDocument();
    const headline = document.querySelector('.lk-headline .lk-status');
    expect(headline).toHaveAttribute('data-status', 'unknown');
    expect(headline).toHaveTextContent('Protection status cannot be determined');
    expect(fieldValue('What happened')).toHaveTextContent(meaning);
    expect(fieldValue('What happened').querySelector('.lk-field__raw')).toHaveAttribute('data-raw-value', reason);
    expect(fieldValue('What to try')).toHaveTextContent(remedy);
    expect(document.querySelector('.lk-section > .lk-note')).toHaveTextContent(
      'This is a statement about this application, not about your computer. Nothing was received, so nothing below could be filled in — and a zero would be a measurement we did not take.',
    );
  });

  it('puts the contract check’s sentence in place of the remedy', () => {
    const detail = 'this client speaks contract 1.7 and the agent speaks 0.9. Update the agent.';
    render(<UnreachableView reason="incompatible" detail={detail} />);
    expect(fieldValue('What to try')).toHaveTextContent(detail);
    expect(screen.queryByText('Update this client, or the agent.')).toBeNull();
  });
});

const quarantine: Area = {
  id: 'quarantine',
  label: 'Quarantine',
  group: 'capability',
  icon: 'quarantine',
  absent:
    'There is no list of held files and no way to restore one, because nothing on this endpoint moves or holds a file. A file this endpoint reported on is still exactly where it was.',
};

describe('UnavailableAreaView', () => {
  it.each([
    ['unsupported', 'unsupported', 'Not available on this endpoint', 'This is what the endpoint reports, not a licensing'],
    ['enabled', 'inactive', 'Not yet running', 'The capability is present and has not started delivering.'],
    ['installed', 'inactive', 'Not yet running', 'The capability is present and has not started delivering.'],
    ['compiled', 'inactive', 'Not yet running', 'The capability is present and has not started delivering.'],
    ['unknown', 'unknown', 'Not reported', 'This endpoint did not say what state this capability is in.'],
    ['sideways', 'unknown', 'Not reported', 'This endpoint did not say what state this capability is in.'],
    [undefined, 'unknown', 'Not reported', 'This endpoint did not say what state this capability is in.'],
  ])('state %s: mark %s %j and its note', (state, status, label, note) => {
    render(<UnavailableAreaView area={{ ...quarantine, state }} reason="The endpoint did not say why." />);
    const section = screen.getByRole('region', { name: 'Quarantine' });
    expect(within(section).getByRole('heading', { level: 2, name: 'Quarantine' })).toBeInTheDocument();
    const mark = section.querySelector('.lk-headline .lk-status');
    expect(mark).toHaveAttribute('data-status', status);
    expect(mark).toHaveTextContent(label);
    const notes = [...section.querySelectorAll('p.lk-note')].map((p) => p.textContent);
    expect(notes).toHaveLength(3);
    expect(notes[0]).toBe('The endpoint did not say why.');
    expect(notes[1]).toContain(note);
    expect(notes[2]).toBe(quarantine.absent);
  });

  it('shows the endpoint’s own reason as agent text', () => {
    render(
      <UnavailableAreaView
        area={{ ...quarantine, state: 'installed', reason: 'policy\u200Bpending' }}
        reason="policy\u200Bpending"
      />,
    );
    const first = document.querySelector('p.lk-note') as HTMLElement;
    expect(first.querySelector('.lk-agent-text--escaped')).not.toBeNull();
    expect(first).toHaveTextContent('policy<U+200B>pending');
    expect(first).toHaveTextContent('This reason contains hidden or direction-changing characters');
    expect(screen.getByText('Not yet running')).toBeInTheDocument();
  });
});
