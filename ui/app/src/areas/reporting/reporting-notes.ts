import type {
  DeliveryStatus,
  LossSummary,
  RecoverySummary,
  SpoolStatus,
  StoreStatus,
} from '../../contract/page-json';

/** Which delivery notes are raised: each one names a failure no other figure shows. */
export interface DeliveryNotes {
  failing: boolean;
  stalled: boolean;
  malformed: boolean;
}

export function deliveryNotes(delivery: DeliveryStatus): DeliveryNotes {
  return {
    failing: delivery.consecutive_failures > 0,
    stalled: (delivery.consecutive_acks_without_release ?? 0) > 0,
    malformed: (delivery.malformed_acks ?? 0) > 0,
  };
}

export interface HeldNotes {
  appendErrors: boolean;
  foreignRoute: boolean;
  commitErrors: boolean;
}

export function heldNotes(
  spool: Pick<SpoolStatus, 'append_errors' | 'last_recovery'>,
  store: Pick<StoreStatus, 'commit_errors'> | undefined,
): HeldNotes {
  const recovery: RecoverySummary | undefined = spool.last_recovery ?? undefined;
  return {
    appendErrors: (spool.append_errors ?? 0) > 0,
    foreignRoute: (recovery?.frames_foreign_route ?? 0) > 0,
    commitErrors: (store?.commit_errors ?? 0) > 0,
  };
}

export interface LossTotal {
  sum: number;
  lower: boolean;
  sources: number;
}

export function lossTotal(loss: readonly LossSummary[] | undefined): LossTotal {
  const entries = loss ?? [];
  return {
    sum: entries.reduce((total, entry) => total + entry.count, 0),
    lower: entries.some((entry) => entry.lower_bound),
    sources: entries.length,
  };
}
