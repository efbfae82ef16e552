import type { ScanProgressBody } from '../../contract/page-json';
import type { ErrorCode } from '../../shared/endpoint-errors';
import type { StatusWord } from '../../shared/status-mark';

export interface JobMark {
  label: string;
  status: StatusWord;
}

/**
 * The mark of a queued job, and of one asked for that has not answered yet:
 * as far as this window knows, it waits to start.
 */
export const waitingJobMark: JobMark = { label: 'Waiting to start', status: 'inactive' };

export const scanStateLabels: Readonly<Record<string, JobMark>> = {
  queued: waitingJobMark,
  running: { label: 'Looking now', status: 'active' },
  completed: { label: 'Finished — everything asked for was examined', status: 'active' },
  cancelled: { label: 'Stopped early, because you asked', status: 'inactive' },
  incomplete: {
    label: 'Finished early — some of it was not examined, so nothing here says it is clean',
    status: 'attention',
  },
};

const completedWithRefusals: JobMark = { label: 'Finished, and some of it was not examined', status: 'attention' };

export const refusalCauseTexts: Readonly<Record<string, string>> = {
  vanished: 'it was gone by the time Larkspire opened it',
  grew: 'it was being written while Larkspire read it',
  shrank: 'it got smaller while Larkspire read it',
  is_symlink: 'it points somewhere else, and Larkspire does not follow that',
  too_large: 'it is larger than this scan is allowed to read',
  path_not_absolute: 'the path was not a full path',
  unreadable: 'Larkspire could not open it',
};

/** The refusals of a record; anything but a list counts as none. */
export function refusalsOf(scan: ScanProgressBody): ScanProgressBody['refusals'] {
  return Array.isArray(scan.refusals) ? scan.refusals : [];
}

/** The mark of a job's state; none without a record or for a state word outside the table. */
export function jobMark(scan: ScanProgressBody | undefined): JobMark | undefined {
  if (scan === undefined) return undefined;
  const state = scan.state as unknown;
  if (typeof state !== 'string' || !Object.hasOwn(scanStateLabels, state)) return undefined;
  if (state === 'completed' && refusalsOf(scan).length > 0) return completedWithRefusals;
  return scanStateLabels[state];
}

/** The text of a refusal cause, or none for a word outside the table. */
export function refusalCauseText(cause: unknown): string | undefined {
  return typeof cause === 'string' && Object.hasOwn(refusalCauseTexts, cause) ? refusalCauseTexts[cause] : undefined;
}

/** What stands in for the scan controls while scanning cannot be offered. */
export function scanUnavailableText(controllable: string | undefined): string {
  switch (controllable) {
    case undefined:
      return 'This window has not checked whether it can scan on this computer yet.';
    case 'denied':
      return 'Scanning on demand is an administrator operation on this computer, and this window is not running as one. Nothing is wrong: Larkspire is watching normally and this is the one thing it will not take from an ordinary account.';
    case 'no-endpoint':
      return 'This window has no way to ask this computer to scan a file. That is about the connection between this app and the Larkspire service — the Protection area is where the service says what it can do.';
    default:
      return 'This window could not reach the part of Larkspire that scans files. Everything else on these screens is still being read normally.';
  }
}

/**
 * What each error code means for a start that failed, said of asking for a
 * scan (reading works, or the panel would not be shown): one sentence, after
 * "The scan did not start — ", so it begins in lower case.
 */
export const startFailureTexts: Readonly<Record<ErrorCode, string>> = {
  'no-endpoint': 'no Larkspire service was found on this machine to ask for a scan.',
  refused: 'a Larkspire service is present but did not accept the request for a scan.',
  denied: 'the Larkspire service is present, and this account is not permitted to ask it for a scan.',
  unidentified:
    'the request for a scan reached the Larkspire service, and the service could not establish who was asking.',
  incompatible:
    'this client and the agent are outside their compatibility window, so the request for a scan did not go through.',
};

/** The meaning of a failed start's code; a word that is none of the five reads as refused. */
export function startFailureText(code: string): string {
  return Object.hasOwn(startFailureTexts, code) ? startFailureTexts[code as ErrorCode] : startFailureTexts.refused;
}
