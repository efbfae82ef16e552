// The page's only road to the host. Every bridge promise becomes a plain
// answer record that always resolves, and every failure becomes one of the
// five error codes.
import type {
  FindingsResponseBody,
  ScanProgressBody,
  StatusSnapshot,
} from '../contract/page-json';
import type { ErrorCode } from '../shared/endpoint-errors';

export interface Unreachable {
  kind: 'unreachable';
  reason: ErrorCode;
}

export type ReadAnswer = { kind: 'snapshot'; snapshot: StatusSnapshot } | Unreachable;
export type FindingsAnswer = { kind: 'findings'; findings: FindingsResponseBody } | Unreachable;
export type OkAnswer = { kind: 'ok' } | Unreachable;
export type StartAnswer = { kind: 'started'; jobId: string } | Unreachable;
export type ProgressAnswer = { kind: 'progress'; progress: ScanProgressBody } | Unreachable;

/** What `App` reads through. Members other than `read` exist only when the bridge has them. */
export interface Source {
  read(): Promise<ReadAnswer>;
  readFindings?(max?: number): Promise<FindingsAnswer>;
  controllable?(): Promise<OkAnswer>;
  startScan?(path: string, directory: boolean): Promise<StartAnswer>;
  scanProgress?(jobId: string): Promise<ProgressAnswer>;
  pickScanTarget?(directory: boolean): Promise<string | undefined>;
  cancelScan?(jobId: string): Promise<OkAnswer>;
}

/** The bridge object the host injects as `window.__larkspire`. */
export interface Bridge {
  getStatusSnapshot?(): Promise<unknown>;
  getFindings?(max?: number): Promise<unknown>;
  controlReachable?(): Promise<unknown>;
  startScan?(path: string, directory: boolean): Promise<unknown>;
  scanProgress?(jobId: string): Promise<unknown>;
  cancelScan?(jobId: string): Promise<unknown>;
  pickScanTarget?(directory: boolean): Promise<unknown>;
}

export function errorMessageOf(rejection: unknown): string {
  if (typeof rejection === 'string') return rejection;
  if (rejection instanceof Error) return rejection.message;
  return '';
}

// The codes are looked for in this fixed order, not by where they stand in the text.
const codeSearchOrder: readonly ErrorCode[] = ['no-endpoint', 'unidentified', 'incompatible', 'refused', 'denied'];

export function errorCodeOf(rejection: unknown): ErrorCode {
  const text = errorMessageOf(rejection).toLowerCase();
  const code = codeSearchOrder.find((word) => text.includes(word));
  if (code !== undefined) return code;
  if (text.includes('not installed') || text.includes('no such file')) return 'no-endpoint';
  if (text.includes('permission')) return 'denied';
  if (text.includes('schema') || text.includes('version')) return 'incompatible';
  return 'refused';
}

function isRecord(value: unknown): value is object {
  return typeof value === 'object' && value !== null;
}

function unreachable(reason: ErrorCode): Unreachable {
  return { kind: 'unreachable', reason };
}

// A bridge that is not an object at all has no methods; its reads fail as refused.
function hasMethod<K extends keyof Bridge>(bridge: Bridge, name: K): boolean {
  return isRecord(bridge) && typeof bridge[name] === 'function';
}

// One guarded call: the bridge may throw synchronously as well as reject.
async function settle<T>(call: () => Promise<unknown> | undefined, accept: (value: unknown) => T, onReject: (rejection: unknown) => T): Promise<T> {
  let value: unknown;
  try {
    value = await call();
  } catch (rejection) {
    return onReject(rejection);
  }
  return accept(value);
}

const rejectedWithCode = (rejection: unknown): Unreachable => unreachable(errorCodeOf(rejection));

export function bridgeSource(bridge: Bridge): Source {
  const source: Source = {
    read: () =>
      settle<ReadAnswer>(
        () => bridge.getStatusSnapshot?.(),
        (value) => (isRecord(value) ? { kind: 'snapshot', snapshot: value as StatusSnapshot } : unreachable('refused')),
        rejectedWithCode,
      ),
  };
  if (hasMethod(bridge, 'getFindings')) {
    source.readFindings = (max?: number) =>
      settle<FindingsAnswer>(
        () => bridge.getFindings?.(max),
        (value) =>
          isRecord(value) ? { kind: 'findings', findings: value as FindingsResponseBody } : unreachable('refused'),
        rejectedWithCode,
      );
  }
  if (hasMethod(bridge, 'controlReachable')) {
    source.controllable = () =>
      settle<OkAnswer>(() => bridge.controlReachable?.(), () => ({ kind: 'ok' }), rejectedWithCode);
  }
  if (hasMethod(bridge, 'startScan')) {
    source.startScan = (path: string, directory: boolean) =>
      settle<StartAnswer>(
        () => bridge.startScan?.(path, directory),
        (value) => {
          const jobId: unknown = isRecord(value) && 'job_id' in value ? value.job_id : undefined;
          return typeof jobId === 'string' ? { kind: 'started', jobId } : unreachable('incompatible');
        },
        rejectedWithCode,
      );
  }
  if (hasMethod(bridge, 'scanProgress')) {
    source.scanProgress = (jobId: string) =>
      settle<ProgressAnswer>(
        () => bridge.scanProgress?.(jobId),
        (value) =>
          isRecord(value) ? { kind: 'progress', progress: value as ScanProgressBody } : unreachable('refused'),
        rejectedWithCode,
      );
  }
  if (hasMethod(bridge, 'pickScanTarget')) {
    source.pickScanTarget = (directory: boolean) =>
      settle<string | undefined>(
        () => bridge.pickScanTarget?.(directory),
        (value) => (typeof value === 'string' ? value : undefined),
        () => undefined,
      );
  }
  if (hasMethod(bridge, 'cancelScan')) {
    source.cancelScan = (jobId: string) =>
      settle<OkAnswer>(() => bridge.cancelScan?.(jobId), () => ({ kind: 'ok' }), rejectedWithCode);
  }
  return source;
}

export function noServiceSource(reason: ErrorCode): Source {
  return { read: () => Promise.resolve(unreachable(reason)) };
}

type BridgeHolder = { __larkspire?: Bridge };

export function hasBridge(): boolean {
  return typeof window !== 'undefined' && (window as unknown as BridgeHolder).__larkspire !== undefined;
}

export async function chooseSource(): Promise<Source> {
  if (hasBridge()) return bridgeSource((window as unknown as BridgeHolder).__larkspire as Bridge);
  return noServiceSource('no-endpoint');
}
