import { useEffect, useRef, useState, type RefObject } from 'react';

/** The first and last index of the items in or near view; `last` below `first` when none is. */
export interface ViewRange {
  first: number;
  last: number;
}

// How far beyond the visible part of the scrolling box an item still counts
// as in view, so that it is ready before it is scrolled to.
const nearby = 800;

/** The first index in [0, length) for which `after` holds, `after` being false and then true. */
export function firstIndexWhere(length: number, after: (index: number) => boolean): number {
  let low = 0;
  let high = length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (after(middle)) high = middle;
    else low = middle + 1;
  }
  return low;
}

function scrollingBox(element: Element): Element | undefined {
  for (let box = element.parentElement; box !== null; box = box.parentElement) {
    const { overflowY } = getComputedStyle(box);
    if (overflowY === 'auto' || overflowY === 'scroll') return box;
  }
  return undefined;
}

/**
 * Which of the items that `itemsOf` finds in the parent of `anchor` (in
 * document order, top to bottom) are in or near the visible part of the box
 * that scrolls them, worked out again after a scroll, a resize or a change
 * of `count`, one change at a time. Items are only ever added after the
 * last one. It hides nothing itself: views use it to spare work that no one
 * could see.
 */
export function useItemsInView(
  anchor: RefObject<Element | null>,
  itemsOf: (holder: Element) => readonly Element[],
  count: number,
): ViewRange {
  const [range, setRange] = useState<ViewRange>({ first: 0, last: count - 1 });
  const measureSoon = useRef<(() => void) | undefined>(undefined);
  useEffect(() => {
    const element = anchor.current?.parentElement;
    if (element === null || element === undefined) return undefined;
    const box = scrollingBox(element);
    let timer: ReturnType<typeof setTimeout> | undefined;
    const measure = () => {
      timer = undefined;
      // Taken afresh as an array: a live collection walks the document again
      // for every item looked up out of order.
      const items = itemsOf(element);
      const view = box?.getBoundingClientRect() ?? { top: 0, bottom: window.innerHeight };
      const top = view.top - nearby;
      const bottom = view.bottom + nearby;
      const first = firstIndexWhere(items.length, (i) => (items[i] as Element).getBoundingClientRect().bottom >= top);
      const last = firstIndexWhere(items.length, (i) => (items[i] as Element).getBoundingClientRect().top > bottom) - 1;
      setRange((current) => (current.first === first && current.last === last ? current : { first, last }));
    };
    // Soon after, not within, the current task: by then the browser has
    // laid out what was just drawn, and the positions cost nothing to read.
    const request = () => {
      timer ??= setTimeout(measure, 0);
    };
    measureSoon.current = request;
    request();
    const scrolled = box ?? window;
    scrolled.addEventListener('scroll', request, { passive: true });
    window.addEventListener('resize', request);
    return () => {
      if (timer !== undefined) clearTimeout(timer);
      scrolled.removeEventListener('scroll', request);
      window.removeEventListener('resize', request);
      measureSoon.current = undefined;
    };
  }, [anchor, itemsOf]);
  // More items drawn: they may reach into view, unless an item drawn before
  // them already lies beyond it.
  const drawnBefore = useRef(count);
  useEffect(() => {
    const before = drawnBefore.current;
    if (count === before) return;
    drawnBefore.current = count;
    if (count > before && range.last < before - 1) return;
    measureSoon.current?.();
  }, [count, range.last]);
  return range;
}
