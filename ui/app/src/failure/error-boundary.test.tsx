import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ErrorBoundary } from './error-boundary';

function Thrower({ value }: { value: unknown }): never {
  throw value;
}

describe('ErrorBoundary', () => {
  it('renders its child while nothing fails', () => {
    render(
      <ErrorBoundary snapshotJson="{}">
        <p>the shell</p>
      </ErrorBoundary>,
    );
    expect(screen.getByText('the shell')).toBeInTheDocument();
    expect(screen.queryByText('The interface failed')).toBeNull();
  });

  it.each([
    ['an error object', new TypeError('cannot read entries'), 'cannot read entries'],
    ['a text', 'broken', 'broken'],
    ['a number', 42, '42'],
    ['an object without a text form', Object.create(null), '[object Object]'],
  ])('shows the message of %s as plain text', (_name, thrown, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <ErrorBoundary>
        <Thrower value={thrown} />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('heading', { level: 2, name: 'The interface failed' })).toBeInTheDocument();
    expect(screen.getByText('What went wrong:').querySelector('code')).toHaveTextContent(message);
    expect(screen.queryByLabelText('Snapshot JSON')).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('never resets, and shows the current snapshot JSON after each read', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { rerender } = render(
      <ErrorBoundary snapshotJson={'{\n  "a": 1\n}'}>
        <Thrower value={new Error('draw failed')} />
      </ErrorBoundary>,
    );
    const fixed = document.querySelector('.lk-app > main.lk-app__main');
    expect(fixed).not.toBeNull();
    expect(fixed).toHaveTextContent('This window could not draw your computer’s status.');
    expect(fixed).toHaveTextContent(
      'This is a fault in the interface, not a report about your computer. It does not mean your computer is unprotected and it does not mean it is fine — this window stopped being able to tell you either.',
    );
    expect(fixed).toHaveTextContent(
      'The agent runs independently of this window and is unaffected by it. For status that does not depend on anything drawing, run larkspirectl status.',
    );
    const pre = screen.getByLabelText('Snapshot JSON');
    expect(pre).toHaveClass('lk-support__json');
    expect(pre).toHaveAttribute('tabindex', '0');
    expect(pre.textContent).toBe('{\n  "a": 1\n}');

    rerender(
      <ErrorBoundary snapshotJson={'{\n  "a": 2\n}'}>
        <p>the shell</p>
      </ErrorBoundary>,
    );
    expect(screen.queryByText('the shell')).toBeNull();
    expect(screen.getByLabelText('Snapshot JSON').textContent).toBe('{\n  "a": 2\n}');

    rerender(
      <ErrorBoundary>
        <p>the shell</p>
      </ErrorBoundary>,
    );
    expect(screen.queryByLabelText('Snapshot JSON')).toBeNull();
    expect(screen.getByText('draw failed')).toBeInTheDocument();
  });
});
