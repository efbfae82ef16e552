import { act, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { usePaneTabIndex } from './pane-tab-index';

// jsdom has no ResizeObserver and lays nothing out: a recording stand-in, and
// a pane whose content height the test sets.
class RecordingObserver {
  static built: RecordingObserver[] = [];
  observed = new Set<Element>();
  disconnected = false;
  constructor(readonly notify: () => void) {
    RecordingObserver.built.push(this);
  }
  observe(target: Element) {
    this.observed.add(target);
  }
  unobserve(target: Element) {
    this.observed.delete(target);
  }
  disconnect() {
    this.disconnected = true;
    this.observed.clear();
  }
}

let contentHeight = 0;
beforeEach(() => {
  RecordingObserver.built = [];
  vi.stubGlobal('ResizeObserver', RecordingObserver);
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(500);
  vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.tagName === 'MAIN' ? contentHeight : 0;
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
});

function Pane({ area, reads }: { area: string; reads: number }) {
  const pane = useRef<HTMLElement>(null);
  const tabIndex = usePaneTabIndex(pane);
  return (
    <main ref={pane} tabIndex={tabIndex} data-reads={reads}>
      <section key={area} data-area={area}>
        {area}
      </section>
      <p key={`${area}-note`}>note</p>
    </main>
  );
}

const children = () => [...document.querySelector('main')!.children];

describe('usePaneTabIndex', () => {
  it('builds one size observer for the pane’s life, following the children each area brings', () => {
    contentHeight = 400;
    const view = render(<Pane area="overview" reads={0} />);
    for (let reads = 1; reads <= 5; reads++) view.rerender(<Pane area="overview" reads={reads} />);
    expect(RecordingObserver.built).toHaveLength(1);
    const [observer] = RecordingObserver.built as [RecordingObserver];
    const main = document.querySelector('main')!;
    expect(observer.observed).toEqual(new Set([main, ...children()]));

    const before = children();
    view.rerender(<Pane area="privacy" reads={6} />);
    expect(RecordingObserver.built).toHaveLength(1);
    expect(observer.observed).toEqual(new Set([main, ...children()]));
    for (const child of before) expect(observer.observed.has(child)).toBe(false);

    view.unmount();
    expect(observer.disconnected).toBe(true);
  });

  it('measures again when a size changes between renders', () => {
    contentHeight = 400;
    render(<Pane area="privacy" reads={0} />);
    const main = document.querySelector('main')!;
    expect(main).toHaveAttribute('tabindex', '-1');
    contentHeight = 2000; // fonts arrived, say
    act(() => RecordingObserver.built[0]!.notify());
    expect(main).toHaveAttribute('tabindex', '0');
  });
});
