import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { calmSnapshot, richSnapshot } from '../../../tests/fixtures/snapshots';
import type { CopyHandoff, HandoffState } from './handoff-labels';
import { SupportView } from './support-view';

function handoff(state: HandoffState, run = vi.fn()): CopyHandoff {
  return { kind: 'copy', state, run };
}

describe('SupportView', () => {
  it('says the JSON is what this window received, not the endpoint’s own text', () => {
    render(<SupportView snapshot={calmSnapshot} />);
    const note = document.querySelector('p.lk-note')!.textContent;
    expect(note).toMatch(/^This is the status this window received from the service on your computer, as it was read here/);
    expect(note).not.toMatch(/exactly as it published it/);
    expect(note).toMatch(/It carries no hostname/);
  });

  it('shows the snapshot as two-space JSON in arrival order, focusable', () => {
    render(<SupportView snapshot={calmSnapshot} />);
    const pre = screen.getByLabelText('Snapshot JSON');
    expect(pre.tagName).toBe('PRE');
    expect(pre).toHaveAttribute('tabindex', '0');
    expect(pre.textContent).toBe(JSON.stringify(calmSnapshot, null, 2));
    expect(pre.textContent.startsWith('{\n  "agent": {\n    "agent_id"')).toBe(true);
  });

  it('escapes hidden characters in the block but copies them unescaped', async () => {
    const run = vi.fn();
    render(<SupportView snapshot={richSnapshot} handoff={handoff('idle', run)} />);
    const pre = screen.getByLabelText('Snapshot JSON');
    expect(pre.textContent).toContain('"version": "4.2.0<U+202E>beta"');
    expect(pre.querySelector('[role="note"]')!.textContent).toMatch(
      /^This snapshot contains hidden or direction-changing characters, shown here as /,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Copy snapshot' }));
    expect(run).toHaveBeenCalledWith(JSON.stringify(richSnapshot, null, 2));
    expect(run.mock.calls[0]![0]).toContain('4.2.0\u202ebeta');
  });

  it.each<[HandoffState, string, boolean]>([
    ['idle', 'Copy snapshot', false],
    ['done', 'Copied', true],
    ['failed', 'Could not copy — select the text below', true],
  ])('hand-off %s reads "%s"', (state, label, announced) => {
    render(<SupportView snapshot={calmSnapshot} handoff={handoff(state)} />);
    const button = screen.getByRole('button', { name: label });
    expect(button).toHaveAttribute('data-handoff', state);
    expect(button).toHaveAttribute('type', 'button');
    const status = document.querySelector('p.lk-visually-hidden[role="status"]');
    expect(status?.textContent ?? null).toBe(announced ? label : null);
  });

  it('without a hand-off there is no button', () => {
    render(<SupportView snapshot={calmSnapshot} />);
    expect(screen.queryByRole('button')).toBeNull();
  });
});
