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

// As in the shell: a pane element per area; what it holds changes within one.
function Pane({ area, content = area, reads = 0 }: { area: string; content?: string; reads?: number }) {
  const pane = useRef<HTMLElement>(null);
  const tabIndex = usePaneTabIndex(pane, area);
  return (
    <main key={area} ref={pane} tabIndex={tabIndex} data-reads={reads}>
      <section key={content}>{content}</section>
      <p key={`${content}-note`}>note</p>
    </main>
  );
}

const main = () => document.querySelector('main')!;
const children = () => [...main().children];

describe('usePaneTabIndex', () => {
  it('builds one size observer per pane element, not one per render', () => {
    contentHeight = 400;
    const view = render(<Pane area="overview" />);
    for (let reads = 1; reads <= 5; reads++) view.rerender(<Pane area="overview" reads={reads} />);
    expect(RecordingObserver.built).toHaveLength(1);
    const [first] = RecordingObserver.built as [RecordingObserver];
    expect(first.observed).toEqual(new Set([main(), ...children()]));

    view.rerender(<Pane area="privacy" />);
    expect(RecordingObserver.built).toHaveLength(2);
    expect(first.disconnected).toBe(true);
    expect(RecordingObserver.built[1]!.observed).toEqual(new Set([main(), ...children()]));

    view.unmount();
    expect(RecordingObserver.built[1]!.disconnected).toBe(true);
  });

  it('follows the children the pane holds, letting go of those that left', () => {
    contentHeight = 400;
    const view = render(<Pane area="detection" content="not-read" />);
    const before = children();
    view.rerender(<Pane area="detection" content="list" />);
    const [observer] = RecordingObserver.built as [RecordingObserver];
    expect(RecordingObserver.built).toHaveLength(1);
    expect(observer.observed).toEqual(new Set([main(), ...children()]));
    for (const child of before) expect(observer.observed.has(child)).toBe(false);
  });

  it('measures again when a size changes between renders', () => {
    contentHeight = 400;
    render(<Pane area="privacy" />);
    expect(main()).toHaveAttribute('tabindex', '-1');
    contentHeight = 2000; // fonts arrived, say
    act(() => RecordingObserver.built[0]!.notify());
    expect(main()).toHaveAttribute('tabindex', '0');
  });

  // What the pane holds is followed from its changes; each step is one render.
  it('follows tab stops that come, go and change within one pane', () => {
    contentHeight = 2000;
    type Stop = 'none' | 'button' | 'disabled button' | 'nested link' | 'tabindex -1';
    function Holding({ stop }: { stop: Stop }) {
      const pane = useRef<HTMLElement>(null);
      const tabIndex = usePaneTabIndex(pane, 'area');
      return (
        <main ref={pane} tabIndex={tabIndex}>
          <p>text</p>
          {stop === 'button' || stop === 'disabled button' ? (
            <button type="button" disabled={stop === 'disabled button'}>
              go
            </button>
          ) : null}
          {stop === 'nested link' ? (
            <section>
              <div>
                <a href="#x">x</a>
              </div>
            </section>
          ) : null}
          {stop === 'tabindex -1' ? <div tabIndex={-1}>not a stop</div> : null}
        </main>
      );
    }
    const steps: [Stop, string][] = [
      ['none', '0'],
      ['button', '-1'],
      ['disabled button', '0'],
      ['button', '-1'],
      ['none', '0'],
      ['nested link', '-1'],
      ['tabindex -1', '0'],
      ['none', '0'],
    ];
    const view = render(<Holding stop="none" />);
    const seen = steps.map(([stop]) => {
      view.rerender(<Holding stop={stop} />);
      return [stop, main().getAttribute('tabindex')];
    });
    expect(seen).toEqual(steps);
  });
});
