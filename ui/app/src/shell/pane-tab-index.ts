import { useLayoutEffect, useState, type RefObject } from 'react';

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

/**
 * Measured after every render (each status read renders again) and whenever
 * the pane or its content changes size (a resized window, fonts arriving).
 */
export function usePaneTabIndex(pane: RefObject<HTMLElement | null>): PaneTabIndex {
  const [tabIndex, setTabIndex] = useState<PaneTabIndex>(-1);
  useLayoutEffect(() => {
    const element = pane.current;
    if (element === null) return undefined;
    setTabIndex(measure(element));
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => setTabIndex(measure(element)));
    observer.observe(element);
    for (const child of element.children) observer.observe(child);
    return () => observer.disconnect();
  });
  return tabIndex;
}
