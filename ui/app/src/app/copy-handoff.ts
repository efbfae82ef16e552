import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { CopyHandoff, HandoffState } from '../areas/support/handoff-labels';

export const handoffResetDelay = 4000;

/** The copy button's hand-off: puts a text on the clipboard, then returns to rest after 4000 ms. */
export function useCopyHandoff(): CopyHandoff {
  const [state, setState] = useState<HandoffState>('idle');
  const resetTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(
    () => () => {
      if (resetTimer.current !== undefined) clearTimeout(resetTimer.current);
    },
    [],
  );

  const settle = useCallback((outcome: HandoffState) => {
    if (resetTimer.current !== undefined) clearTimeout(resetTimer.current);
    setState(outcome);
    resetTimer.current = setTimeout(() => {
      resetTimer.current = undefined;
      setState('idle');
    }, handoffResetDelay);
  }, []);

  const run = useCallback(
    (text: string) => {
      if (resetTimer.current !== undefined) {
        clearTimeout(resetTimer.current);
        resetTimer.current = undefined;
      }
      const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
      if (!clipboard || typeof clipboard.writeText !== 'function') {
        settle('failed');
        return;
      }
      let written: Promise<void>;
      try {
        written = clipboard.writeText(text);
      } catch {
        settle('failed');
        return;
      }
      Promise.resolve(written).then(
        () => settle('done'),
        () => settle('failed'),
      );
    },
    [settle],
  );

  return useMemo(() => ({ kind: 'copy', state, run }), [state, run]);
}
