import { useCallback, useRef, useState } from 'react';
import type { ErrorCode } from '../shared/endpoint-errors';
import type { Source } from './source';

/** The scanning question's stored answer: "ok" or the error code. */
export type Controllable = 'ok' | ErrorCode;

export interface ScanningQuestion {
  /** Whether the control endpoint can be reached; none until the first answer. */
  controllable?: Controllable;
  /** Called on every entry to the Scanning area. */
  enterScanning(): void;
}

/**
 * Asked on entry to the Scanning area until an answer is stored; the first
 * answer to arrive, whatever it is, is kept for the page's life.
 */
export function useScanningQuestion(source: Source): ScanningQuestion {
  const [controllable, setControllable] = useState<Controllable | undefined>(undefined);
  const stored = useRef(false);

  const store = useCallback((answer: Controllable) => {
    stored.current = true;
    setControllable(answer);
  }, []);

  const enterScanning = useCallback(() => {
    if (stored.current) return;
    if (source.controllable === undefined) {
      store('no-endpoint');
      return;
    }
    void source.controllable().then((answer) => {
      if (!stored.current) store(answer.kind === 'ok' ? 'ok' : answer.reason);
    });
  }, [source, store]);

  return { controllable, enterScanning };
}
