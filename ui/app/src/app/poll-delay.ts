// The rhythm of status reads: quick while the window has focus, slow
// otherwise, doubled for each failed read in a row, none while hidden or
// while the system asks to save data.

export const focusedInterval = 1000;
export const unfocusedInterval = 10000;
export const maxPollInterval = 60000;
const exponentCap = 16;

export interface PollConditions {
  visible: boolean;
  focused: boolean;
  batterySaver: boolean;
  consecutiveFailures: number;
}

export function pollDelay(conditions: PollConditions): number | undefined {
  if (!conditions.visible || conditions.batterySaver) return undefined;
  const base = conditions.focused ? focusedInterval : unfocusedInterval;
  if (conditions.consecutiveFailures <= 0) return base;
  return Math.min(base * 2 ** Math.min(conditions.consecutiveFailures, exponentCap), maxPollInterval);
}

interface NetworkInformation {
  saveData?: unknown;
}

/** Whether the window is in view and has the focus, as the reads' rhythm sees it. */
export function readAttention(): Pick<PollConditions, 'visible' | 'focused'> {
  const doc = typeof document === 'undefined' ? undefined : document;
  return {
    visible: doc === undefined || doc.visibilityState !== 'hidden',
    focused: doc === undefined || typeof doc.hasFocus !== 'function' || doc.hasFocus() !== false,
  };
}

export function readPollConditions(consecutiveFailures: number): PollConditions {
  const connection =
    typeof navigator === 'undefined'
      ? undefined
      : (navigator as Navigator & { connection?: NetworkInformation }).connection;
  return {
    ...readAttention(),
    batterySaver: connection !== undefined && connection !== null && connection.saveData === true,
    consecutiveFailures,
  };
}
