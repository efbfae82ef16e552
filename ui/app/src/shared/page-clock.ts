import { useCallback, useEffect, useLayoutEffect, useState, useSyncExternalStore } from 'react';

/**
 * The current time as the page shows it. An age drawn against it reads the
 * time of its own render; one that is not drawn again hears of the time only
 * when its text can have changed since it was drawn, so a render redraws the
 * ages that moved, not every view and list item that holds one.
 */
export interface PageClock {
  /** The time now: what a render measures against. */
  now(): number;
  /**
   * `listener` hears of every tick, or, given `unchangedUntil`, only of a
   * tick past the instant that it names for the time it was last told of (or
   * subscribed at): what the listener draws reads the same until then.
   */
  subscribe(listener: () => void, unchangedUntil?: (now: number) => number): () => void;
}

export interface TickingClock extends PageClock {
  /** Tells the listeners whose quiet span the time has passed, and all of them after a step back. */
  tick(): void;
}

interface Watcher {
  listener: () => void;
  unchangedUntil?: (now: number) => number;
  /** The listener is told of a tick at a time after this one. */
  quietThrough: number;
}

const quietThrough = (unchangedUntil: Watcher['unchangedUntil'], now: number) =>
  unchangedUntil ? unchangedUntil(now) : Number.NEGATIVE_INFINITY;

// A long list holds thousands of ages, most of them in days: telling each of
// them of every render would cost every render a few milliseconds, and even
// looking at each of them costs a tick half a millisecond at 5 000.
export function createPageClock(read: () => number = () => Date.now()): TickingClock {
  // The time of the last tick, to tell a step back.
  let told = read();
  const watchers = new Set<Watcher>();
  // No watcher is to be told of a tick through this instant (a watcher that
  // has gone may have held it earlier than need be).
  let quietUntil = Number.POSITIVE_INFINITY;
  return {
    now: read,
    subscribe: (listener, unchangedUntil) => {
      const watcher: Watcher = { listener, unchangedUntil, quietThrough: quietThrough(unchangedUntil, read()) };
      watchers.add(watcher);
      quietUntil = Math.min(quietUntil, watcher.quietThrough);
      return () => {
        watchers.delete(watcher);
      };
    },
    tick: () => {
      const now = read();
      // A clock set back (or an unreadable time) tells everyone.
      const forward = now >= told;
      told = now;
      if (forward && now <= quietUntil) return;
      quietUntil = Number.POSITIVE_INFINITY;
      for (const watcher of watchers) {
        if (!forward || !(now <= watcher.quietThrough)) {
          watcher.listener();
          watcher.quietThrough = quietThrough(watcher.unchangedUntil, now);
        }
        quietUntil = Math.min(quietUntil, watcher.quietThrough);
      }
    },
  };
}

/**
 * The page clock of the component that owns it. After each render of that
 * component, before the screen shows it, and whenever the page is shown again
 * or gains the focus, the clock ticks: the ages that this render did not draw
 * again (a view that kept what it drew, a page that was hidden) follow too.
 */
export function usePageClock(): TickingClock {
  const [clock] = useState(() => createPageClock());
  useLayoutEffect(() => {
    clock.tick();
  });
  useEffect(() => {
    const attended = () => {
      if (document.visibilityState !== 'hidden') clock.tick();
    };
    document.addEventListener('visibilitychange', attended);
    window.addEventListener('focus', attended);
    return () => {
      document.removeEventListener('visibilitychange', attended);
      window.removeEventListener('focus', attended);
    };
  }, [clock]);
  return clock;
}

/** What an age is measured against: a fixed instant, or the page's clock. */
export type Now = Date | number | PageClock;

const unsubscribed = () => () => undefined;

const isPageClock = (now: Now): now is PageClock => typeof now === 'object' && !(now instanceof Date);

function instantOf(now: Now): number {
  if (isPageClock(now)) return now.now();
  return typeof now === 'number' ? now : now.getTime();
}

/**
 * `derive` of the instant that `now` stands for at this render, kept current
 * while a page clock ticks. `derive` must give a value compared by identity (a
 * text, a number): only a different one draws the component again.
 * `unchangedUntil`, when given, names the last instant through which `derive`
 * gives what it gives for the instant passed; it must keep its identity while
 * that holds.
 */
export function useInstant<T>(
  now: Now,
  derive: (instant: number) => T,
  unchangedUntil?: (instant: number) => number,
): T {
  const subscribe = useCallback(
    (listener: () => void) => (isPageClock(now) ? now.subscribe(listener, unchangedUntil) : unsubscribed()),
    [now, unchangedUntil],
  );
  return useSyncExternalStore(subscribe, () => derive(instantOf(now)));
}
