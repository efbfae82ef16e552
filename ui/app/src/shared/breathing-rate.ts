// How often the active marks' breathing is drawn. Under software painting an
// endless animation costs most of its price at every frame it is drawn, in
// the web view and in the window around it, and nearly as much for a mark
// scrolled out of view as for one in view; drawn at 60 frames a second, a few
// breathing marks kept a core busy all day. The breathing itself (its
// keyframes, length and easing) stays as the style sheet has it: only the
// rate it is drawn at is set, where the engine lets a page set an
// animation's frame rate (WebKit's `frameRate`, when the host allows it).
// Where it does not, the animations are left exactly as they are.

export const breathingAnimation = 'lk-status-breathe';
/** Updates a second while the window has the focus. */
export const focusedBreathingRate = 20;
/**
 * Updates a second while it has not. A breath of 2.4 s is still drawn in
 * fourteen steps, none of which moves a 16 px mark's edge by more than a
 * fifth of a pixel.
 */
export const unfocusedBreathingRate = 6;
/**
 * Updates a second of a mark out of view, beyond the edge of the pane that
 * holds it (a long list keeps the marks near the view breathing, ready to be
 * scrolled to). The engine takes whole numbers.
 */
export const outOfViewBreathingRate = 1;

export interface WindowAttention {
  visible: boolean;
  focused: boolean;
}

export function breathingRate(attention: WindowAttention, inView = true): number {
  if (!inView) return outOfViewBreathingRate;
  return attention.visible && attention.focused ? focusedBreathingRate : unfocusedBreathingRate;
}

interface MaybeRated {
  animationName?: unknown;
  frameRate?: unknown;
}

/**
 * Sets the rate of a breathing animation the engine can rate and tells that
 * it was one; leaves any other alone.
 */
export function rateBreathing(animation: Animation, rate: number): boolean {
  const candidate = animation as Animation & MaybeRated;
  if (candidate.animationName !== breathingAnimation || !('frameRate' in candidate)) return false;
  if (candidate.frameRate !== rate) candidate.frameRate = rate;
  return true;
}

interface AnimatedTarget {
  getAnimations?: () => Animation[];
}

const animationsOf = (target: AnimatedTarget | null | undefined): Animation[] =>
  target !== null && target !== undefined && typeof target.getAnimations === 'function' ? target.getAnimations() : [];

const markOf = (animation: Animation): Element | null => {
  const effect = animation.effect as KeyframeEffect | null | undefined;
  return effect?.target ?? null;
};

type ObserverClass = new (callback: IntersectionObserverCallback) => IntersectionObserver;

/**
 * Keeps every breathing mark at the rate that fits the window's attention
 * (read by `attention`) and whether the mark is in view: the marks already
 * breathing, each that starts later (a new area, a finding come near the
 * view, a status turned active), each scrolled into or out of view, and all
 * of them again when the window gains or loses the focus or is shown or
 * hidden. A mark not yet measured counts as in view. Gives the function that
 * stops it.
 */
export function keepBreathingRate(
  attention: () => WindowAttention,
  doc: Document = document,
  win: Window = window,
): () => void {
  let attentionNow = attention();
  const outOfView = new WeakSet<Element>();
  const rateOf = (mark: Element | null) => breathingRate(attentionNow, mark === null || !outOfView.has(mark));

  // Only marks whose breathing the engine can rate are watched, by an
  // observer made for the first of them.
  const watched = new Set<Element>();
  const Observer = (win as Window & { IntersectionObserver?: ObserverClass }).IntersectionObserver;
  let views: IntersectionObserver | undefined;
  const seen: IntersectionObserverCallback = (entries) => {
    for (const entry of entries) {
      if (entry.isIntersecting) outOfView.delete(entry.target);
      else outOfView.add(entry.target);
      rateMark(entry.target);
    }
    letGoOfRemoved();
  };
  const watch = (mark: Element) => {
    if (typeof Observer !== 'function' || watched.has(mark)) return;
    views ??= new Observer(seen);
    watched.add(mark);
    views.observe(mark);
  };
  const letGo = (mark: Element) => {
    outOfView.delete(mark);
    if (watched.delete(mark)) views?.unobserve(mark);
  };
  // A mark taken out of the document ends its animation without an event
  // that reaches the document.
  const letGoOfRemoved = () => {
    for (const mark of watched) if (!mark.isConnected) letGo(mark);
  };

  const rateMark = (mark: Element) => {
    let rated = false;
    for (const animation of animationsOf(mark)) {
      rated = rateBreathing(animation, rateOf(mark)) || rated;
    }
    return rated;
  };
  const rateAll = () => {
    for (const animation of animationsOf(doc)) {
      const mark = markOf(animation);
      if (rateBreathing(animation, rateOf(mark)) && mark !== null) watch(mark);
    }
  };

  // A CSS animation's start and cancel events bubble from its element.
  const started = (event: Event) => {
    if ((event as AnimationEvent).animationName !== breathingAnimation || !(event.target instanceof Element)) return;
    letGoOfRemoved();
    if (rateMark(event.target)) watch(event.target);
  };
  const cancelled = (event: Event) => {
    if ((event as AnimationEvent).animationName === breathingAnimation && event.target instanceof Element) {
      letGo(event.target);
    }
  };
  const attentionChanged = () => {
    const next = attention();
    if (breathingRate(next) === breathingRate(attentionNow)) return;
    attentionNow = next;
    rateAll();
  };
  doc.addEventListener('animationstart', started);
  doc.addEventListener('animationcancel', cancelled);
  doc.addEventListener('visibilitychange', attentionChanged);
  win.addEventListener('focus', attentionChanged);
  win.addEventListener('blur', attentionChanged);
  rateAll();
  return () => {
    doc.removeEventListener('animationstart', started);
    doc.removeEventListener('animationcancel', cancelled);
    doc.removeEventListener('visibilitychange', attentionChanged);
    win.removeEventListener('focus', attentionChanged);
    win.removeEventListener('blur', attentionChanged);
    views?.disconnect();
  };
}
