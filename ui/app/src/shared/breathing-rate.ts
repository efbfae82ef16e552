// How often the active marks' breathing is drawn. Under software painting an
// endless animation costs most of its price at every frame it is drawn, in
// the web view and in the window around it; drawn at 60 frames a second, a
// few breathing marks kept a core busy all day. The breathing itself (its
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

export interface WindowAttention {
  visible: boolean;
  focused: boolean;
}

export function breathingRate(attention: WindowAttention): number {
  return attention.visible && attention.focused ? focusedBreathingRate : unfocusedBreathingRate;
}

interface MaybeRated {
  animationName?: unknown;
  frameRate?: unknown;
}

/** Sets the rate of a breathing animation the engine can rate; leaves any other alone. */
export function rateBreathing(animation: Animation, rate: number): void {
  const candidate = animation as Animation & MaybeRated;
  if (candidate.animationName !== breathingAnimation || !('frameRate' in candidate)) return;
  if (candidate.frameRate !== rate) candidate.frameRate = rate;
}

interface AnimatedTarget {
  getAnimations?: () => Animation[];
}

const animationsOf = (target: AnimatedTarget | null | undefined): Animation[] =>
  target !== null && target !== undefined && typeof target.getAnimations === 'function' ? target.getAnimations() : [];

/**
 * Keeps every breathing mark at the rate that fits the window's attention
 * (read by `attention`): the marks already breathing, each that starts later
 * (a new area, a finding come into view, a status turned active), and all of
 * them again when the window gains or loses the focus or is shown or hidden.
 * Gives the function that stops it.
 */
export function keepBreathingRate(
  attention: () => WindowAttention,
  doc: Document = document,
  win: Window = window,
): () => void {
  let rate = breathingRate(attention());
  const rateAll = () => {
    for (const animation of animationsOf(doc as AnimatedTarget)) rateBreathing(animation, rate);
  };
  // A CSS animation's start event bubbles from its element; only that
  // element's animations need the rate.
  const started = (event: Event) => {
    if ((event as AnimationEvent).animationName !== breathingAnimation) return;
    for (const animation of animationsOf(event.target as AnimatedTarget | null)) rateBreathing(animation, rate);
  };
  const attentionChanged = () => {
    const next = breathingRate(attention());
    if (next === rate) return;
    rate = next;
    rateAll();
  };
  doc.addEventListener('animationstart', started);
  doc.addEventListener('visibilitychange', attentionChanged);
  win.addEventListener('focus', attentionChanged);
  win.addEventListener('blur', attentionChanged);
  rateAll();
  return () => {
    doc.removeEventListener('animationstart', started);
    doc.removeEventListener('visibilitychange', attentionChanged);
    win.removeEventListener('focus', attentionChanged);
    win.removeEventListener('blur', attentionChanged);
  };
}
