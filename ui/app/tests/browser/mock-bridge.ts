// The stand-in for the host's bridge, installed into every document before the
// page's own scripts run. It is serialised into the page, so it must not refer
// to anything outside its own body.

export type BridgeMethod =
  | 'getStatusSnapshot'
  | 'getFindings'
  | 'controlReachable'
  | 'startScan'
  | 'scanProgress'
  | 'cancelScan'
  | 'pickScanTarget';

/** One answer of a bridge method: a value, a rejection with the error text, or no answer at all. */
export type MockAnswer =
  | { value: unknown; delayMs?: number }
  | { reject: string; delayMs?: number }
  | { hang: true };

/** Per method: one answer for every call, or a list taken in order whose last entry repeats. */
export type MockAnswers = Partial<Record<BridgeMethod, MockAnswer | MockAnswer[]>>;

export interface MockCall {
  method: BridgeMethod;
  /** The argument object the real bridge would pass; absent for the two methods without one. */
  args?: Record<string, unknown>;
  /** Page time (Date.now) of the call. */
  at: number;
}

export interface MockState {
  answers: MockAnswers;
  calls: MockCall[];
  violations: { directive: string; blockedURI: string }[];
  /** How many calls each method has answered from its list. */
  counts: Record<string, number>;
}

export interface MockSetup {
  /** False: no bridge at all, as when the host's internals are missing. */
  bridge: boolean;
  answers: MockAnswers;
  storage: Record<string, string>;
}

/** Where the page-side state lives, for the harness to read and change. */
export const mockStateKey = 'larkspire.mock';

export function installMockBridge(setup: MockSetup): void {
  // Only the top document gets a bridge, as with the host.
  if (window.top !== window) return;
  const state: MockState = { answers: setup.answers, calls: [], violations: [], counts: {} };
  Object.defineProperty(window, Symbol.for('larkspire.mock'), { value: state });
  document.addEventListener('securitypolicyviolation', (event) => {
    state.violations.push({ directive: event.effectiveDirective, blockedURI: event.blockedURI });
  });
  try {
    for (const [key, value] of Object.entries(setup.storage)) localStorage.setItem(key, value);
  } catch {
    // A page without storage simply starts without the items.
  }
  if (!setup.bridge) return;

  // Taken now, so a test clock installed later does not hold back answers.
  const realSetTimeout = window.setTimeout.bind(window);

  function call(method: BridgeMethod, args?: Record<string, unknown>): Promise<unknown> {
    state.calls.push(args === undefined ? { method, at: Date.now() } : { method, args, at: Date.now() });
    const configured = state.answers[method];
    const index = state.counts[method] ?? 0;
    state.counts[method] = index + 1;
    const list = configured === undefined ? [] : Array.isArray(configured) ? configured : [configured];
    const answer: MockAnswer = list.length === 0 ? { value: null } : list[Math.min(index, list.length - 1)]!;
    return new Promise((resolve, reject) => {
      if ('hang' in answer) return;
      const settle = () => {
        // The host's rejection is the plain error text, not an Error object.
        if ('reject' in answer) reject(answer.reject);
        else resolve(answer.value === undefined ? undefined : JSON.parse(JSON.stringify(answer.value)));
      };
      if (answer.delayMs && answer.delayMs > 0) realSetTimeout(settle, answer.delayMs);
      else queueMicrotask(settle);
    });
  }

  const bridge = Object.freeze({
    getStatusSnapshot: () => call('getStatusSnapshot'),
    getFindings: (max?: number) => call('getFindings', { max }),
    controlReachable: () => call('controlReachable'),
    startScan: (path: string, directory: boolean) => call('startScan', { path, directory }),
    scanProgress: (jobId: string) => call('scanProgress', { jobId }),
    cancelScan: (jobId: string) => call('cancelScan', { jobId }),
    pickScanTarget: (directory: boolean) => call('pickScanTarget', { directory }),
  });
  Object.defineProperty(window, '__larkspire', { value: bridge, writable: false, configurable: false });
}

/** The page's window as the tests see it, for calling the bridge from `page.evaluate`. */
export interface BridgeWindow {
  __larkspire?: {
    getStatusSnapshot(): Promise<unknown>;
    getFindings(max?: number): Promise<unknown>;
    controlReachable(): Promise<unknown>;
    startScan(path: string, directory: boolean): Promise<unknown>;
    scanProgress(jobId: string): Promise<unknown>;
    cancelScan(jobId: string): Promise<unknown>;
    pickScanTarget(directory: boolean): Promise<unknown>;
  };
}
