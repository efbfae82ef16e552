import { act, render, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { createPageClock, useInstant } from './page-clock';
import { RelativeTime } from './relative-time';

const noon = Date.parse('2026-12-15T12:00:00Z');

describe('the page clock', () => {
  it('moves a relative time drawn against it', () => {
    const clock = createPageClock(noon);
    const { container } = render(<RelativeTime at="2026-12-15T11:00:00Z" now={clock} />);
    expect(container.textContent).toBe('1 hour ago');
    act(() => clock.set(noon + 3600_000));
    expect(container.textContent).toBe('2 hours ago');
  });

  it('draws a component again only when what it derives from the time changes', () => {
    const clock = createPageClock(noon);
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return useInstant(clock, (now) => Math.floor((now - noon) / 60_000));
    });
    expect([result.current, renders]).toEqual([0, 1]);
    act(() => clock.set(noon + 30_000));
    act(() => clock.set(noon + 59_999));
    expect([result.current, renders]).toEqual([0, 1]);
    act(() => clock.set(noon + 60_000));
    expect([result.current, renders]).toEqual([1, 2]);
  });

  it('tells a listener with a quiet span only of a move past it, and of any move back', () => {
    const clock = createPageClock(noon);
    const minuteOf = (now: number) => Math.floor((now - noon) / 60_000);
    let derived = 0;
    const derive = (now: number) => {
      derived += 1;
      return minuteOf(now);
    };
    // A minute reads the same through its last millisecond.
    const unchangedUntil = (now: number) => noon + (minuteOf(now) + 1) * 60_000 - 1;
    const { result } = renderHook(() => useInstant(clock, derive, unchangedUntil));
    const before = derived;
    act(() => clock.set(noon + 30_000));
    act(() => clock.set(noon + 59_999));
    expect(derived).toBe(before);
    act(() => clock.set(noon + 60_000));
    expect(result.current).toBe(1);
    act(() => clock.set(noon + 10_000));
    expect(result.current).toBe(0);
    // Unreadable, then readable again: both moves are told.
    act(() => clock.set(Number.NaN));
    expect(result.current).toBeNaN();
    act(() => clock.set(noon + 120_000));
    expect(result.current).toBe(2);
  });

  it('redraws an age when the clock is set back', () => {
    const clock = createPageClock(noon);
    const { container } = render(<RelativeTime at="2026-12-12T12:00:00Z" now={clock} />);
    expect(container.textContent).toBe('3 days ago');
    act(() => clock.set(noon - 2 * 86400_000));
    expect(container.textContent).toBe('yesterday');
  });

  it('takes a fixed instant as a Date or as milliseconds', () => {
    const { result: fromDate } = renderHook(() => useInstant(new Date(noon), (now) => now));
    const { result: fromNumber } = renderHook(() => useInstant(noon, (now) => now));
    expect([fromDate.current, fromNumber.current]).toEqual([noon, noon]);
  });
});
