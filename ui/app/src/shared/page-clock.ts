import { useSyncExternalStore } from 'react';

/**
 * The current time as the page shows it: `App` moves it on when a status read
 * ends. A relative time measured against it follows it by itself, and is
 * drawn again only when its text changes; so a read redraws the ages that
 * moved, not every view and list item that holds one.
 */
export interface PageClock {
  now(): number;
  subscribe(listener: () => void): () => void;
}

export interface MovableClock extends PageClock {
  set(now: number): void;
}

export function createPageClock(start: number): MovableClock {
  let current = start;
  const listeners = new Set<() => void>();
  return {
    now: () => current,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    set: (now) => {
      if (now === current) return;
      current = now;
      for (const listener of listeners) listener();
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
 * number): only a different one draws the component again.
 */
export function useInstant<T>(now: Now, derive: (instant: number) => T): T {
  return useSyncExternalStore(isPageClock(now) ? now.subscribe : unsubscribed, () => derive(instantOf(now)));
}
