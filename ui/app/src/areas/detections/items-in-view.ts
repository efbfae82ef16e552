import { useEffect, useState, type RefObject } from 'react';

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
 * Which of the items with class `itemClass` beside `anchor` (inside its
 * parent, in document order, top to bottom) are in or near the visible part
 * of the box that scrolls them, worked out again after a scroll, a resize or
 * a change of `count`, once per frame at most. Nothing is hidden by it:
 * views use it to spare work that no one could see.
 */
export function useItemsInView(anchor: RefObject<Element | null>, itemClass: string, count: number): ViewRange {
  const [range, setRange] = useState<ViewRange>({ first: 0, last: count - 1 });
  useEffect(() => {
    const element = anchor.current?.parentElement;
    if (element === null || element === undefined || typeof requestAnimationFrame !== 'function') return undefined;
    const items = element.getElementsByClassName(itemClass);
    const box = scrollingBox(element);
    let frame = 0;
    const measure = () => {
      frame = 0;
      const view = box?.getBoundingClientRect() ?? { top: 0, bottom: window.innerHeight };
      const top = view.top - nearby;
      const bottom = view.bottom + nearby;
      const first = firstIndexWhere(items.length, (i) => (items[i] as Element).getBoundingClientRect().bottom >= top);
      const last = firstIndexWhere(items.length, (i) => (items[i] as Element).getBoundingClientRect().top > bottom) - 1;
      setRange((current) => (current.first === first && current.last === last ? current : { first, last }));
    };
    const request = () => {
      if (frame === 0) frame = requestAnimationFrame(measure);
    };
    request();
    const scrolled = box ?? window;
    scrolled.addEventListener('scroll', request, { passive: true });
    window.addEventListener('resize', request);
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      scrolled.removeEventListener('scroll', request);
      window.removeEventListener('resize', request);
    };
  }, [anchor, itemClass, count]);
  return range;
}
