import type { ScanProgressBody } from '../../contract/page-json';
import type { StatusWord } from '../../shared/status-mark';

export interface JobMark {
  label: string;
  status: StatusWord;
}

export const scanStateLabels: Readonly<Record<string, JobMark>> = {
  queued: { label: 'Waiting to start', status: 'inactive' },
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
