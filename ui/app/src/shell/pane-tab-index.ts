import { useLayoutEffect, useRef, useState, type RefObject } from 'react';

// Whatever the keyboard can reach with Tab inside the pane.
const tabStops = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  'summary',
  '[contenteditable]:not([contenteditable="false"])',
  '[tabindex]:not([tabindex^="-"])',
].join(', ');

export type PaneTabIndex = 0 | -1;

/**
 * The pane is focused by script only (the skip link, a change of area). A pane
 * that scrolls while nothing inside it takes the focus from the keyboard
 * becomes a tab stop itself: otherwise its lower part could not be reached
 * without a pointer.
 */
export function paneTabIndex(scrolls: boolean, holdsTabStop: boolean): PaneTabIndex {
  return scrolls && !holdsTabStop ? 0 : -1;
}

function measure(pane: HTMLElement): PaneTabIndex {
  return paneTabIndex(pane.scrollHeight > pane.clientHeight, pane.querySelector(tabStops) !== null);
}

interface SizeWatch {
  observer: ResizeObserver;
  children: Set<Element>;
}

// The pane's children change with the area; those that left are let go.
function watchChildren(watch: SizeWatch, pane: HTMLElement): void {
  const now = new Set(pane.children);
  for (const child of watch.children) {
    if (!now.has(child)) {
      watch.observer.unobserve(child);
      watch.children.delete(child);
    }
  }
  for (const child of now) {
    if (!watch.children.has(child)) {
      watch.observer.observe(child);
      watch.children.add(child);
    }
  }
}

/**
 * Measured after every render (each status read renders again) and whenever
 * the pane or its content changes size (a resized window, fonts arriving).
 * The size observer is built once for each pane element; `paneKey` names the
 * element, so a new key stands for a new one.
 */
export function usePaneTabIndex(pane: RefObject<HTMLElement | null>, paneKey: string): PaneTabIndex {
  const [tabIndex, setTabIndex] = useState<PaneTabIndex>(-1);
  const watch = useRef<SizeWatch | undefined>(undefined);

  useLayoutEffect(() => {
    const element = pane.current;
    if (element === null || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => setTabIndex(measure(element)));
    observer.observe(element);
    watch.current = { observer, children: new Set() };
    return () => {
      observer.disconnect();
      watch.current = undefined;
    };
  }, [pane, paneKey]);

  useLayoutEffect(() => {
    const element = pane.current;
    if (element === null) return;
    setTabIndex(measure(element));
    if (watch.current !== undefined) watchChildren(watch.current, element);
  });

  return tabIndex;
}
