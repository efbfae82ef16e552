import { act, render, renderHook } from '@testing-library/react';
import { memo } from 'react';
import { describe, expect, it } from 'vitest';
import { createPageClock, useInstant, type PageClock } from './page-clock';
import { RelativeTime } from './relative-time';

const noon = Date.parse('2026-12-15T12:00:00Z');

/** A clock whose time the test sets. */
function testClock(start = noon) {
  let time = start;
  const clock = createPageClock(() => time);
  return {
    clock,
    moveTo: (next: number) => {
      time = next;
    },
  };
}

describe('the page clock', () => {
  it('moves a relative time drawn against it at a tick', () => {
    const { clock, moveTo } = testClock();
    const { container } = render(<RelativeTime at="2026-12-15T11:00:00Z" now={clock} />);
    expect(container.textContent).toBe('1 hour ago');
    moveTo(noon + 3600_000);
    act(() => clock.tick());
    expect(container.textContent).toBe('2 hours ago');
  });

  it('gives an age drawn for another cause the time of that render, with no tick', () => {
    const { clock, moveTo } = testClock();
    // Drawn again only when its props change, so not for its holder's sake.
    const Kept = memo(function Kept({ now }: { now: PageClock }) {
      return <RelativeTime at="2026-12-15T11:00:00Z" now={now} />;
    });
    const holder = (round: number) => (
      <div data-round={round}>
        <RelativeTime at="2026-12-15T11:00:00Z" now={clock} />|<Kept now={clock} />
      </div>
    );
    const { container, rerender } = render(holder(0));
    expect(container.textContent).toBe('1 hour ago|1 hour ago');
    moveTo(noon + 3600_000);
    rerender(holder(1));
    // The kept one follows at the next tick.
    expect(container.textContent).toBe('2 hours ago|1 hour ago');
    act(() => clock.tick());
    expect(container.textContent).toBe('2 hours ago|2 hours ago');
  });

  it('draws a component again only when what it derives from the time changes', () => {
    const { clock, moveTo } = testClock();
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return useInstant(clock, (now) => Math.floor((now - noon) / 60_000));
    });
    expect([result.current, renders]).toEqual([0, 1]);
    for (const time of [noon + 30_000, noon + 59_999]) {
      moveTo(time);
      act(() => clock.tick());
    }
    expect([result.current, renders]).toEqual([0, 1]);
    moveTo(noon + 60_000);
    act(() => clock.tick());
    expect([result.current, renders]).toEqual([1, 2]);
  });

  it('tells a listener with a quiet span only of a tick past it, and of any step back', () => {
    const { clock, moveTo } = testClock();
    const minuteOf = (now: number) => Math.floor((now - noon) / 60_000);
    let derived = 0;
    const derive = (now: number) => {
      derived += 1;
      return minuteOf(now);
    };
    // A minute reads the same through its last millisecond.
    const unchangedUntil = (now: number) => noon + (minuteOf(now) + 1) * 60_000 - 1;
    const { result } = renderHook(() => useInstant(clock, derive, unchangedUntil));
    const tickAt = (time: number) => {
      moveTo(time);
      act(() => clock.tick());
    };
    const before = derived;
    tickAt(noon + 30_000);
    tickAt(noon + 59_999);
    expect(derived).toBe(before);
    tickAt(noon + 60_000);
    expect(result.current).toBe(1);
    tickAt(noon + 10_000);
    expect(result.current).toBe(0);
    // Unreadable, then readable again: both ticks are told.
    tickAt(Number.NaN);
    expect(result.current).toBeNaN();
    tickAt(noon + 120_000);
    expect(result.current).toBe(2);
  });

  it('a tick inside every quiet span looks at no listener, and one past the first tells only its listener', () => {
    const { clock, moveTo } = testClock();
    const told: string[] = [];
    const spans: Record<string, number> = { minute: 60_000, hour: 3600_000 };
    for (const [name, span] of Object.entries(spans)) {
      // Quiet until the end of the span it was told of.
      clock.subscribe(
        () => told.push(name),
        (now) => now - ((now - noon) % span) + span - 1,
      );
    }
    const tickAt = (time: number) => {
      moveTo(time);
      clock.tick();
    };
    tickAt(noon + 59_999);
    expect(told).toEqual([]);
    tickAt(noon + 60_000);
    tickAt(noon + 119_999);
    expect(told).toEqual(['minute']);
    tickAt(noon + 3600_000);
    expect(told).toEqual(['minute', 'minute', 'hour']);
    tickAt(noon + 3600_000 + 59_999);
    expect(told).toEqual(['minute', 'minute', 'hour']);
  });

  it('tells a listener with no quiet span of every tick', () => {
    const { clock } = testClock();
    let told = 0;
    const unsubscribe = clock.subscribe(() => {
      told += 1;
    });
    clock.tick();
    clock.tick();
    unsubscribe();
    clock.tick();
    expect(told).toBe(2);
  });

  it('redraws an age when the clock is set back', () => {
    const { clock, moveTo } = testClock();
    const { container } = render(<RelativeTime at="2026-12-12T12:00:00Z" now={clock} />);
    expect(container.textContent).toBe('3 days ago');
    moveTo(noon - 2 * 86400_000);
    act(() => clock.tick());
    expect(container.textContent).toBe('yesterday');
  });

  it('takes a fixed instant as a Date or as milliseconds', () => {
    const { result: fromDate } = renderHook(() => useInstant(new Date(noon), (now) => now));
    const { result: fromNumber } = renderHook(() => useInstant(noon, (now) => now));
    expect([fromDate.current, fromNumber.current]).toEqual([noon, noon]);
  });
});
