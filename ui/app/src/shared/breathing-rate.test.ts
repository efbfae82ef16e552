import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  breathingRate,
  focusedBreathingRate,
  keepBreathingRate,
  unfocusedBreathingRate,
  type WindowAttention,
} from './breathing-rate';

describe('breathingRate', () => {
  it.each([
    [{ visible: true, focused: true }, focusedBreathingRate],
    [{ visible: true, focused: false }, unfocusedBreathingRate],
    [{ visible: false, focused: true }, unfocusedBreathingRate],
    [{ visible: false, focused: false }, unfocusedBreathingRate],
  ])('%o: %i updates a second', (attention, rate) => {
    expect(breathingRate(attention)).toBe(rate);
    expect(rate).toBeLessThan(60);
  });
});

// Animations as WebKit gives them to a page it lets set their rate ("auto"
// until one is set), and as an engine without the feature gives them (no
// frameRate at all).
const rated = (animationName: string) => ({ animationName, frameRate: 'auto' as unknown });
const unrated = (animationName: string) => ({ animationName });
type Fake = ReturnType<typeof rated> | ReturnType<typeof unrated>;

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
    document.body.replaceChildren();
  });

  const keep = () => {
    stop = keepBreathingRate(() => attention);
  };

  /** An element whose CSS animations start now, as the engine reports it. */
  function start(...animations: Fake[]) {
    const element = document.createElement('span');
    Object.defineProperty(element, 'getAnimations', { value: () => animations });
    document.body.append(element);
    inDocument.push(...animations);
    for (const { animationName } of animations) {
      const event = new Event('animationstart', { bubbles: true });
      Object.defineProperty(event, 'animationName', { value: animationName });
      element.dispatchEvent(event);
    }
  }

  const attend = (next: WindowAttention, event: 'focus' | 'blur' | 'visibilitychange') => {
    attention = next;
    (event === 'visibilitychange' ? document : window).dispatchEvent(new Event(event));
  };

  it('rates the marks breathing at start and each that starts later, and nothing else', () => {
    const atStart = rated('lk-status-breathe');
    const sweep = rated('lk-read-sweep');
    inDocument.push(atStart, sweep);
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
    inDocument.push(first);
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

  it('leaves the animations as they are where the engine cannot rate them', () => {
    const atStart = unrated('lk-status-breathe');
    inDocument.push(atStart);
    keep();
    const later = unrated('lk-status-breathe');
    start(later);
    attend({ visible: true, focused: false }, 'blur');
    attend({ visible: true, focused: true }, 'focus');
    for (const animation of [atStart, later]) {
      expect(animation).toEqual({ animationName: 'lk-status-breathe' });
      expect('frameRate' in animation).toBe(false);
    }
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
