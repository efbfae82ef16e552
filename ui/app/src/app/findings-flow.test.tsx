import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { emptyFindings, richFindings } from '../../tests/fixtures/findings';
import { useFindingsFlow } from './findings-flow';
import type { FindingsAnswer, Source } from './source';

function flowWith(answers: FindingsAnswer[]) {
  let index = 0;
  const pending: (() => void)[] = [];
  const readFindings = vi.fn(
    (_max?: number) =>
      new Promise<FindingsAnswer>((resolve) => {
        const answer = answers[Math.min(index, answers.length - 1)] as FindingsAnswer;
        index += 1;
        pending.push(() => resolve(answer));
      }),
  );
  const source: Source = { read: vi.fn(), readFindings };
  const hook = renderHook(() => useFindingsFlow(source));
  const enter = () => act(() => hook.result.current.enterDetections());
  const answer = () => act(async () => pending.shift()?.());
  return { hook, readFindings, enter, answer };
}

const failed = (reason: 'refused' | 'denied'): FindingsAnswer => ({ kind: 'unreachable', reason });

describe('useFindingsFlow', () => {
  it('one read without a limit, never repeated once answered', async () => {
    const f = flowWith([{ kind: 'findings', findings: richFindings }]);
    f.enter();
    f.enter(); // still out: not asked twice
    await f.answer();
    f.enter();
    expect(f.readFindings.mock.calls).toEqual([[]]);
    expect(f.hook.result.current.findings).toBe(richFindings);
    expect(f.hook.result.current.findingsFailure).toBeUndefined();
  });

  it('a failed read is kept as its code and asked again on the next entry only', async () => {
    const f = flowWith([failed('denied'), failed('refused'), { kind: 'findings', findings: emptyFindings }]);
    f.enter();
    await f.answer();
    expect(f.hook.result.current.findings).toBeUndefined();
    expect(f.hook.result.current.findingsFailure).toBe('denied');
    expect(f.readFindings).toHaveBeenCalledTimes(1);

    f.enter();
    await f.answer();
    expect(f.hook.result.current.findingsFailure).toBe('refused');

    f.enter();
    await f.answer();
    expect(f.hook.result.current.findings).toBe(emptyFindings);
    expect(f.hook.result.current.findingsFailure).toBeUndefined();
    f.enter();
    expect(f.readFindings).toHaveBeenCalledTimes(3);
  });

  it('a source without findings reads nothing', () => {
    const source: Source = { read: vi.fn() };
    const { result } = renderHook(() => useFindingsFlow(source));
    act(() => result.current.enterDetections());
    expect(result.current).toMatchObject({ findings: undefined, findingsFailure: undefined });
  });
});
