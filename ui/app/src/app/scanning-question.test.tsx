import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useScanningQuestion } from './scanning-question';
import type { OkAnswer, Source } from './source';

// Each question stays out until the test answers it.
function questionWith(controllable: boolean) {
  const pending: ((answer: OkAnswer) => void)[] = [];
  const ask = vi.fn(() => new Promise<OkAnswer>((resolve) => pending.push(resolve)));
  const source: Source = { read: vi.fn(), ...(controllable ? { controllable: ask } : {}) };
  const hook = renderHook(() => useScanningQuestion(source));
  const enter = () => act(() => hook.result.current.enterScanning());
  const answer = (index: number, value: OkAnswer) => act(async () => pending[index]?.(value));
  return { hook, ask, enter, answer };
}

describe('useScanningQuestion', () => {
  it.each<[string, OkAnswer, string]>([
    ['ok', { kind: 'ok' }, 'ok'],
    ['an error code', { kind: 'unreachable', reason: 'denied' }, 'denied'],
  ])('stores %s and never asks again', async (_name, value, stored) => {
    const q = questionWith(true);
    expect(q.hook.result.current.controllable).toBeUndefined();
    q.enter();
    await q.answer(0, value);
    q.enter();
    expect(q.hook.result.current.controllable).toBe(stored);
    expect(q.ask).toHaveBeenCalledTimes(1);
  });

  it('asks again while unanswered, and keeps the first answer to arrive', async () => {
    const q = questionWith(true);
    q.enter();
    q.enter();
    expect(q.ask).toHaveBeenCalledTimes(2);
    await q.answer(1, { kind: 'unreachable', reason: 'refused' });
    await q.answer(0, { kind: 'ok' });
    expect(q.hook.result.current.controllable).toBe('refused');
  });

  it('without the method the answer is no-endpoint at once', () => {
    const q = questionWith(false);
    q.enter();
    expect(q.hook.result.current.controllable).toBe('no-endpoint');
  });
});
