import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  breathingRate,
  focusedBreathingRate,
  keepBreathingRate,
  outOfViewBreathingRate,
  unfocusedBreathingRate,
  type WindowAttention,
} from './breathing-rate';

describe('breathingRate', () => {
  it.each([
    [{ visible: true, focused: true }, true, focusedBreathingRate],
    [{ visible: true, focused: false }, true, unfocusedBreathingRate],
    [{ visible: false, focused: true }, true, unfocusedBreathingRate],
    [{ visible: false, focused: false }, true, unfocusedBreathingRate],
    [{ visible: true, focused: true }, false, outOfViewBreathingRate],
    [{ visible: true, focused: false }, false, outOfViewBreathingRate],
  ])('%o, in view %s: %i updates a second', (attention, inView, rate) => {
    expect(breathingRate(attention, inView)).toBe(rate);
  });

  it('draws less often without the focus, and least out of view', () => {
    expect(focusedBreathingRate).toBeLessThan(60);
    expect(unfocusedBreathingRate).toBeLessThan(focusedBreathingRate);
    expect(outOfViewBreathingRate).toBeLessThan(unfocusedBreathingRate);
  });
});

// Animations as WebKit gives them to a page it lets set their rate ("auto"
// until one is set), and as an engine without the feature gives them (no
// frameRate at all).
interface Fake {
  animationName: string;
  frameRate?: unknown;
  effect?: { target: Element };
}
const rated = (animationName: string): Fake => ({ animationName, frameRate: 'auto' });
const unrated = (animationName: string): Fake => ({ animationName });

/** The browser's intersection observer, told by the test what is in view. */
class FakeViews {
  static made: FakeViews[] = [];
  readonly watched = new Set<Element>();
  disconnected = false;
  constructor(private readonly callback: (entries: { target: Element; isIntersecting: boolean }[]) => void) {
    FakeViews.made.push(this);
  }
  observe(target: Element) {
    this.watched.add(target);
  }
  unobserve(target: Element) {
    this.watched.delete(target);
  }
  disconnect() {
    this.disconnected = true;
    this.watched.clear();
  }
  show(target: Element, isIntersecting: boolean) {
    expect(this.watched.has(target)).toBe(true);
    this.callback([{ target, isIntersecting }]);
  }
}

describe('keepBreathingRate', () => {
  let attention: WindowAttention;
  let inDocument: Fake[];
  let stop: (() => void) | undefined;

  beforeEach(() => {
    attention = { visible: true, focused: true };
    inDocument = [];
    Object.defineProperty(document, 'getAnimations', { value: () => inDocument, configurable: true });
  });
  afterEach(() => {
    stop?.();
    stop = undefined;
    delete (document as { getAnimations?: unknown }).getAnimations;
    delete (window as { IntersectionObserver?: unknown }).IntersectionObserver;
    FakeViews.made = [];
    document.body.replaceChildren();
  });

  const keep = () => {
    stop = keepBreathingRate(() => attention);
  };

  /** An element with these CSS animations, already in the document. */
  function mark(...animations: Fake[]): Element {
    const element = document.createElement('span');
    let running = animations;
    Object.defineProperty(element, 'getAnimations', { value: () => running });
    Object.defineProperty(element, 'stopAnimations', { value: () => (running = []) });
    for (const animation of animations) animation.effect = { target: element };
    document.body.append(element);
    inDocument.push(...animations);
    return element;
  }

  function tell(element: Element, type: 'animationstart' | 'animationcancel', animationName: string) {
    const event = new Event(type, { bubbles: true });
    Object.defineProperty(event, 'animationName', { value: animationName });
    element.dispatchEvent(event);
  }

  /** An element whose CSS animations start now, as the engine reports it. */
  function start(...animations: Fake[]): Element {
    const element = mark(...animations);
    for (const { animationName } of animations) tell(element, 'animationstart', animationName);
    return element;
  }

  /** The browser's intersection observer, with the one the page made. */
  const views = () => {
    (window as { IntersectionObserver?: unknown }).IntersectionObserver = FakeViews;
    return () => {
      expect(FakeViews.made).toHaveLength(1);
      return FakeViews.made[0] as FakeViews;
    };
  };

  const attend = (next: WindowAttention, event: 'focus' | 'blur' | 'visibilitychange') => {
    attention = next;
    (event === 'visibilitychange' ? document : window).dispatchEvent(new Event(event));
  };

  it('rates the marks breathing at start and each that starts later, and nothing else', () => {
    const atStart = rated('lk-status-breathe');
    const sweep = rated('lk-read-sweep');
    mark(atStart, sweep);
    keep();
    expect(atStart.frameRate).toBe(focusedBreathingRate);

    const later = rated('lk-status-breathe');
    const underline = rated('lk-read-underline');
    start(later, underline);
    expect(later.frameRate).toBe(focusedBreathingRate);
    // The reading animations run only during a read, at the engine's own rate.
    expect([sweep.frameRate, underline.frameRate]).toEqual(['auto', 'auto']);
  });

  it('draws every mark less often while the window has no focus, also one that starts then', () => {
    const first = rated('lk-status-breathe');
    mark(first);
    keep();
    attend({ visible: true, focused: false }, 'blur');
    expect(first.frameRate).toBe(unfocusedBreathingRate);

    const later = rated('lk-status-breathe');
    start(later);
    expect(later.frameRate).toBe(unfocusedBreathingRate);

    attend({ visible: true, focused: true }, 'focus');
    expect([first.frameRate, later.frameRate]).toEqual([focusedBreathingRate, focusedBreathingRate]);
    attend({ visible: false, focused: true }, 'visibilitychange');
    expect([first.frameRate, later.frameRate]).toEqual([unfocusedBreathingRate, unfocusedBreathingRate]);
  });

  it('draws a mark out of view least often whatever the focus, and at the focus’s rate once in view', () => {
    const seen = views();
    const below = rated('lk-status-breathe');
    const belowMark = mark(below);
    keep();
    // Counted as in view until measured.
    expect(below.frameRate).toBe(focusedBreathingRate);
    seen().show(belowMark, false);
    expect(below.frameRate).toBe(outOfViewBreathingRate);

    const later = rated('lk-status-breathe');
    const laterMark = start(later);
    seen().show(laterMark, false);
    attend({ visible: true, focused: false }, 'blur');
    attend({ visible: true, focused: true }, 'focus');
    expect([below.frameRate, later.frameRate]).toEqual([outOfViewBreathingRate, outOfViewBreathingRate]);

    seen().show(laterMark, true);
    expect(later.frameRate).toBe(focusedBreathingRate);
    attend({ visible: true, focused: false }, 'blur');
    expect([below.frameRate, later.frameRate]).toEqual([outOfViewBreathingRate, unfocusedBreathingRate]);
  });

  it('lets go of a mark whose breathing ended or that left the document', () => {
    const seen = views();
    const stopping = mark(rated('lk-status-breathe'));
    const leaving = mark(rated('lk-status-breathe'));
    keep();
    expect(seen().watched).toEqual(new Set([stopping, leaving]));

    (stopping as Element & { stopAnimations(): void }).stopAnimations();
    tell(stopping, 'animationcancel', 'lk-status-breathe');
    leaving.remove();
    // The next mark to start, or the next measure, finds the one that left.
    const next = start(rated('lk-status-breathe'));
    expect(seen().watched).toEqual(new Set([next]));
    stop?.();
    stop = undefined;
    expect(seen().disconnected).toBe(true);
  });

  it('leaves the animations as they are where the engine cannot rate them, and watches nothing', () => {
    views();
    const atStart = unrated('lk-status-breathe');
    mark(atStart);
    keep();
    const later = unrated('lk-status-breathe');
    start(later);
    attend({ visible: true, focused: false }, 'blur');
    attend({ visible: true, focused: true }, 'focus');
    for (const animation of [atStart, later]) {
      expect(animation).toEqual({ animationName: 'lk-status-breathe', effect: expect.anything() });
      expect('frameRate' in animation).toBe(false);
    }
    expect(FakeViews.made).toEqual([]);
  });

  it('does nothing where the engine gives no animations to the page', () => {
    delete (document as { getAnimations?: unknown }).getAnimations;
    keep();
    const event = new Event('animationstart', { bubbles: true });
    Object.defineProperty(event, 'animationName', { value: 'lk-status-breathe' });
    expect(() => {
      document.body.dispatchEvent(event);
      attend({ visible: true, focused: false }, 'blur');
    }).not.toThrow();
  });

  it('rates nothing once stopped', () => {
    keep();
    stop?.();
    stop = undefined;
    const later = rated('lk-status-breathe');
    start(later);
    attend({ visible: true, focused: false }, 'blur');
    expect(later.frameRate).toBe('auto');
  });
});
