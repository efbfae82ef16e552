import { describe, expect, it } from 'vitest';
import type { DeliveryStatus, LossSummary } from '../../contract/page-json';
import { deliveryNotes, heldNotes, lossTotal } from './reporting-notes';

const delivery: DeliveryStatus = {
  batches_retried: 0,
  batches_sent: 0,
  consecutive_acks_without_release: 0,
  consecutive_failures: 0,
  destination: 'configured-host',
  malformed_acks: 0,
  profile: 'p',
  records_accepted: 0,
  records_rejected: 0,
};

describe('deliveryNotes', () => {
  it.each([
    ['all quiet', {}, { failing: false, stalled: false, malformed: false }],
    ['failures in a row', { consecutive_failures: 3 }, { failing: true, stalled: false, malformed: false }],
    ['replies that release nothing', { consecutive_acks_without_release: 7 }, { failing: false, stalled: true, malformed: false }],
    ['unreadable acknowledgments', { malformed_acks: 1 }, { failing: false, stalled: false, malformed: true }],
    ['stall counter missing', { consecutive_acks_without_release: undefined }, { failing: false, stalled: false, malformed: false }],
  ])('%s', (_name, change, notes) => {
    expect(deliveryNotes({ ...delivery, ...change } as DeliveryStatus)).toEqual(notes);
  });
});

describe('heldNotes', () => {
  const recovery = { bytes_discarded: 0, frames_foreign_route: 0, frames_recovered: 0, records_expired: 0, records_shed: 0 };
  it.each([
    ['all quiet', { append_errors: 0 }, { commit_errors: 0 }, { appendErrors: false, foreignRoute: false, commitErrors: false }],
    ['failed appends', { append_errors: 2 }, { commit_errors: 0 }, { appendErrors: true, foreignRoute: false, commitErrors: false }],
    [
      'a recovery that kept frames for another destination',
      { append_errors: 0, last_recovery: { ...recovery, frames_foreign_route: 9 } },
      { commit_errors: 0 },
      { appendErrors: false, foreignRoute: true, commitErrors: false },
    ],
    [
      'a recovery without foreign frames',
      { append_errors: 0, last_recovery: recovery },
      { commit_errors: 0 },
      { appendErrors: false, foreignRoute: false, commitErrors: false },
    ],
    ['failed commits', { append_errors: 0 }, { commit_errors: 3 }, { appendErrors: false, foreignRoute: false, commitErrors: true }],
    ['no store section', { append_errors: 0 }, undefined, { appendErrors: false, foreignRoute: false, commitErrors: false }],
  ])('%s', (_name, spool, store, notes) => {
    expect(heldNotes(spool, store)).toEqual(notes);
  });
});

describe('lossTotal', () => {
  const loss = (count: number, lower_bound: boolean): LossSummary => ({ count, lower_bound, reason: 'r', source: 's' });
  it.each([
    ['no list', undefined, { sum: 0, lower: false, sources: 0 }],
    ['one exact entry', [loss(12, false)], { sum: 12, lower: false, sources: 1 }],
    ['one lower bound among two', [loss(1000, false), loss(200, true)], { sum: 1200, lower: true, sources: 2 }],
  ])('%s', (_name, entries, total) => {
    expect(lossTotal(entries)).toEqual(total);
  });
});
