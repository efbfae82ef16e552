import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { AgentText } from './agent-text';

describe('AgentText', () => {
  it('draws plain text in one bdi', () => {
    const { container } = render(<AgentText value="svchost.exe" />);
    expect(container.innerHTML).toBe('<bdi class="lk-agent-text">svchost.exe</bdi>');
  });

  it('draws markup as text, never as elements', () => {
    const value = '<img src=x onerror="alert(1)"><b>bold</b>';
    const { container } = render(<AgentText value={value} />);
    expect(container.querySelector('img, b')).toBeNull();
    expect(container.textContent).toBe(value);
  });

  it('keeps a tab unescaped', () => {
    const { container } = render(<AgentText value={'a\tb'} />);
    expect(container.querySelector('.lk-agent-text--escaped')).toBeNull();
    expect(container.textContent).toBe('a\tb');
  });

  it('shows a direction override by name with a note that names the kind', () => {
    const { container } = render(<AgentText value={'report\u202Egpj.exe'} kind="reason" />);
    const outer = container.firstElementChild as HTMLElement;
    expect(outer.tagName).toBe('SPAN');
    expect(outer.className).toBe('lk-agent-text lk-agent-text--escaped');
    expect(outer.querySelector('bdi')?.textContent).toBe('report<U+202E>gpj.exe');
    const note = outer.querySelector('.lk-agent-text__note');
    expect(note).toHaveAttribute('role', 'note');
    expect(note?.textContent).toBe(
      'This reason contains hidden or direction-changing characters, shown here as U+202E.',
    );
    expect(outer.textContent).not.toContain('\u202E');
    expect(outer.textContent).toBe(
      'report<U+202E>gpj.exe This reason contains hidden or direction-changing characters, shown here as U+202E.',
    );
  });

  it('calls it a value without a kind and lists the names in plain order', () => {
    const { container } = render(<AgentText value={'x\uFEFFy\u{E0041}'} />);
    expect(container.querySelector('.lk-agent-text__note')?.textContent).toBe(
      'This value contains hidden or direction-changing characters, shown here as U+E0041, U+FEFF.',
    );
  });
});
