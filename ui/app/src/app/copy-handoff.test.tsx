import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCopyHandoff } from './copy-handoff';

function withClipboard(clipboard: unknown) {
  Object.defineProperty(navigator, 'clipboard', { configurable: true, value: clipboard });
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  delete (navigator as unknown as { clipboard?: unknown }).clipboard;
});

const flush = () => act(() => vi.advanceTimersByTimeAsync(0));

describe('copy hand-off', () => {
  it.each([
    ['no clipboard interface', undefined, 'failed'],
    ['a clipboard that refuses', { writeText: () => Promise.reject(new Error('no')) }, 'failed'],
    [
      'a clipboard that throws',
      {
        writeText: () => {
          throw new Error('no');
        },
      },
      'failed',
    ],
    ['a clipboard that writes', { writeText: () => Promise.resolve() }, 'done'],
  ])('with %s goes to %s, then back to idle 4000 ms later', async (_name, clipboard, outcome) => {
    if (clipboard !== undefined) withClipboard(clipboard);
    const { result } = renderHook(() => useCopyHandoff());
    expect(result.current).toMatchObject({ kind: 'copy', state: 'idle' });
    act(() => result.current.run('{}'));
    await flush();
    expect(result.current.state).toBe(outcome);
    await act(() => vi.advanceTimersByTimeAsync(3999));
    expect(result.current.state).toBe(outcome);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(result.current.state).toBe('idle');
  });

  it('puts the text on the clipboard, and a second press restarts the 4000 ms', async () => {
    const writeText = vi.fn((_text: string) => Promise.resolve());
    withClipboard({ writeText });
    const { result } = renderHook(() => useCopyHandoff());
    act(() => result.current.run('{"a":"\u202E"}'));
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(3000));
    act(() => result.current.run('second'));
    await flush();
    await act(() => vi.advanceTimersByTimeAsync(3999));
    expect(result.current.state).toBe('done');
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(result.current.state).toBe('idle');
    expect(writeText.mock.calls).toEqual([['{"a":"\u202E"}'], ['second']]);
  });
});
