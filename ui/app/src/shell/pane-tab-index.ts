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

// The attributes that can make an element a tab stop or take it away.
const tabStopAttributes = ['href', 'disabled', 'type', 'contenteditable', 'tabindex'];

const holdsOne = (node: Node) => node instanceof Element && (node.matches(tabStops) || node.querySelector(tabStops) !== null);

/**
 * Whether the pane holds a tab stop, followed from the changes to its content
 * rather than looked for in all of it at every measure: the pane of a long
 * list holds none, and a search that finds none reads every element. Added
 * content is looked at on its own; a changed attribute, or a removal while a
 * tab stop was held, has the whole pane looked at again.
 */
class TabStopWatch {
  private holds: boolean;
  private readonly changes: MutationObserver;

  /** `changed` is told of a change of the answer that the changes to the content bring. */
  constructor(
    private readonly pane: HTMLElement,
    private readonly changed: (holds: boolean) => void,
  ) {
    this.holds = pane.querySelector(tabStops) !== null;
    this.changes = new MutationObserver((records) => this.follow(records));
    this.changes.observe(pane, { childList: true, subtree: true, attributes: true, attributeFilter: tabStopAttributes });
  }

  /** The answer now, the changes not yet delivered included. */
  holdsTabStop(): boolean {
    this.follow(this.changes.takeRecords());
    return this.holds;
  }

  disconnect(): void {
    this.changes.disconnect();
  }

  private follow(records: readonly MutationRecord[]): void {
    const before = this.holds;
    for (const record of records) {
      if (record.type === 'attributes' || (this.holds && record.removedNodes.length > 0)) {
        // The pane as it is now answers for every change still listed.
        this.holds = this.pane.querySelector(tabStops) !== null;
        break;
      }
      if (!this.holds) this.holds = [...record.addedNodes].some(holdsOne);
    }
    if (this.holds !== before) this.changed(this.holds);
  }
}

interface SizeWatch {
  observer: ResizeObserver;
  children: Set<Element>;
}

const scrolls = (pane: HTMLElement) => pane.scrollHeight > pane.clientHeight;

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
 * Measured when the pane comes, whenever the pane or its content changes size
 * (a resized window, fonts arriving, a list that grows) and whenever a tab
 * stop comes into it or leaves it; where the browser has no size observer,
 * after every render as well. A status read that changes neither is no
 * reason to ask the browser for the pane's size: that would lay out the
 * whole page again in the middle of the read. The observers are built once
 * for each pane element; `paneKey` names the element, so a new key stands
 * for a new one.
 */
export function usePaneTabIndex(pane: RefObject<HTMLElement | null>, paneKey: string): PaneTabIndex {
  const [tabIndex, setTabIndex] = useState<PaneTabIndex>(-1);
  const watch = useRef<SizeWatch | undefined>(undefined);
  const tabStops = useRef<TabStopWatch | undefined>(undefined);

  useLayoutEffect(() => {
    const element = pane.current;
    if (element === null) return undefined;
    // Whether the pane scrolled at its last measure, for a change of tab stops alone.
    let scrolled = scrolls(element);
    const held = new TabStopWatch(element, (holds) => setTabIndex(paneTabIndex(scrolled, holds)));
    tabStops.current = held;
    const measure = () => {
      scrolled = scrolls(element);
      setTabIndex(paneTabIndex(scrolled, held.holdsTabStop()));
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? undefined : new ResizeObserver(measure);
    observer?.observe(element);
    watch.current = observer === undefined ? undefined : { observer, children: new Set() };
    return () => {
      observer?.disconnect();
      held.disconnect();
      watch.current = undefined;
      tabStops.current = undefined;
    };
  }, [pane, paneKey]);

  useLayoutEffect(() => {
    const element = pane.current;
    if (element === null || tabStops.current === undefined) return;
    if (watch.current === undefined) {
      setTabIndex(paneTabIndex(scrolls(element), tabStops.current.holdsTabStop()));
      return;
    }
    // What this render brought is looked at now; a change of tab stops is
    // told through the watch's callback.
    tabStops.current.holdsTabStop();
    watchChildren(watch.current, element);
  });

  return tabIndex;
}
