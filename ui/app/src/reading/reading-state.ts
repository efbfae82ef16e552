import type { StatusSnapshot } from '../contract/page-json';
import type { ErrorCode } from '../shared/endpoint-errors';

/** What the page last learned from a status read. */
export type ReadingState = { kind: 'snapshot'; snapshot: StatusSnapshot } | { kind: 'unreachable'; reason: ErrorCode };

/** The reading state as the shell shows it, after the page's own contract check. */
export type CheckedState =
  | { kind: 'snapshot'; snapshot: StatusSnapshot }
  | { kind: 'unreachable'; reason: ErrorCode; detail?: string };
