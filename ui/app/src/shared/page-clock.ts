import { useCallback, useSyncExternalStore } from 'react';

/**
 * The current time as the page shows it: `App` moves it on when a status read
 * ends. A relative time measured against it follows it by itself, and is
 * drawn again only when its text changes; so a read redraws the ages that
 * moved, not every view and list item that holds one.
 */
export interface PageClock {
  now(): number;
  /**
   * `listener` hears of every move, or, given `unchangedUntil`, only of a
   * move past the instant that it names for the clock's time: what the
   * listener draws reads the same until then.
   */
  subscribe(listener: () => void, unchangedUntil?: (now: number) => number): () => void;
}

export interface MovableClock extends PageClock {
  set(now: number): void;
}

interface Watcher {
  listener: () => void;
  unchangedUntil?: (now: number) => number;
  /** The listener is told of a move to a time after this one. */
  quietThrough: number;
}

const quietThrough = (unchangedUntil: Watcher['unchangedUntil'], now: number) =>
  unchangedUntil ? unchangedUntil(now) : Number.NEGATIVE_INFINITY;

// A long list holds thousands of ages, most of them in days: telling each of
// them of every read would cost every read a few milliseconds.
export function createPageClock(start: number): MovableClock {
  let current = start;
  const watchers = new Set<Watcher>();
  return {
    now: () => current,
    subscribe: (listener, unchangedUntil) => {
      const watcher: Watcher = { listener, unchangedUntil, quietThrough: quietThrough(unchangedUntil, current) };
      watchers.add(watcher);
      return () => {
        watchers.delete(watcher);
      };
    },
    set: (now) => {
      if (now === current) return;
      // A clock set back (or an unreadable time) tells everyone.
      const forward = now > current;
      current = now;
      for (const watcher of watchers) {
        if (forward && now <= watcher.quietThrough) continue;
        watcher.listener();
        watcher.quietThrough = quietThrough(watcher.unchangedUntil, now);
      }
    },
  };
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
 * `derive` of the instant that `now` stands for, kept current while a page
 * clock moves on. `derive` must give a value compared by identity (a text, a
 * number): only a different one draws the component again. `unchangedUntil`,
 * when given, names the last instant through which `derive` gives what it
 * gives for the instant passed; it must keep its identity while that holds.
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
