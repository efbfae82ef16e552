import { useEffect, type RefObject } from 'react';
import { pollDelay, readPollConditions } from './poll-delay';

/**
 * Runs the chain of status reads while the component is mounted: a read at
 * once, then the next one a `pollDelay` after each read ends. Becoming visible
 * or gaining focus restarts a stopped chain; a pending wait is never shortened.
 */
export function usePollingChain(readStatus: () => Promise<void>, consecutiveFailures: RefObject<number>): void {
  useEffect(() => {
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let inFlight = false;

    const schedule = () => {
      if (stopped) return;
      const delay = pollDelay(readPollConditions(consecutiveFailures.current));
      if (delay === undefined) {
        timer = undefined;
        return;
      }
      timer = setTimeout(() => {
        timer = undefined;
        read();
      }, delay);
    };

    const read = () => {
      inFlight = true;
      const ended = () => {
        inFlight = false;
        schedule();
      };
      readStatus().then(ended, ended);
    };

    const wake = () => {
      if (!stopped && timer === undefined && !inFlight) schedule();
    };

    document.addEventListener('visibilitychange', wake);
    window.addEventListener('focus', wake);
    read();
    return () => {
      stopped = true;
      if (timer !== undefined) clearTimeout(timer);
      document.removeEventListener('visibilitychange', wake);
      window.removeEventListener('focus', wake);
    };
  }, [readStatus, consecutiveFailures]);
}
