// What the live region says when contact with the service changes. The first
// state shown is never announced.
import type { ErrorCode } from '../shared/endpoint-errors';
import { serviceStateLabel } from '../shared/labels';
import type { CheckedState } from './reading-state';

export type AnnouncementKey = { kind: 'snapshot'; service: string } | { kind: 'unreachable'; reason: ErrorCode };

export const contactLostText = 'Contact with the Larkspire service was lost. Protection status cannot be determined.';
export const contactRestoredText = 'Contact with the Larkspire service was restored.';

export function announcementOf(state: CheckedState): AnnouncementKey {
  if (state.kind === 'unreachable') return { kind: 'unreachable', reason: state.reason };
  const service = (state.snapshot as { service?: { state?: unknown } }).service;
  return { kind: 'snapshot', service: serviceStateLabel(service?.state).label };
}

export function contactAnnouncement(
  previous: AnnouncementKey | undefined,
  next: AnnouncementKey,
): string | undefined {
  if (previous === undefined) return undefined;
  if (previous.kind === 'unreachable' && next.kind === 'unreachable') {
    return previous.reason === next.reason ? undefined : contactLostText;
  }
  if (next.kind === 'unreachable') return contactLostText;
  if (previous.kind === 'unreachable') return contactRestoredText;
  return previous.service === next.service ? undefined : `Service state changed to ${next.service}.`;
}
