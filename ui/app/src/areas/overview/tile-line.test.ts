import { describe, expect, it } from 'vitest';
import type { StatusSnapshot } from '../../contract/page-json';
import { calmSnapshot, copyOf } from '../../../tests/fixtures/snapshots';
import { ofText, tileLine, type TileArea } from './tile-line';

function snapshotWith(change: (snapshot: StatusSnapshot) => void): StatusSnapshot {
  const snapshot = copyOf(calmSnapshot);
  change(snapshot);
  return snapshot;
}

const area = (id: string): TileArea => ({ id });

describe('ofText', () => {
  it('writes both numbers as plain digits, without grouping', () => {
    expect(ofText(1234, 5678, 'matched are actionable')).toBe('1234 of 5678 matched are actionable');
    expect(ofText(0, 0, 'active')).toBe('0 of 0 active');
  });
});

describe('tileLine of an unavailable capability area', () => {
  it.each([
    ['not reported', { line: 'Not reported', status: 'degraded' }],
    ['not built', { line: 'Not built', status: 'unsupported' }],
    ['starting', { line: 'Starting', status: 'degraded' }],
    ['not enabled', { line: 'Not enabled', status: 'degraded' }],
    ['unknown', { line: 'Unknown', status: 'degraded' }],
  ])('badge %s', (badge, expected) => {
    const unavailable: TileArea = { id: 'detection', badge, unavailable: 'why' };
    expect(tileLine(unavailable, calmSnapshot)).toEqual(expected);
  });

  it('an unavailable text wins over the area rule', () => {
    const snapshot = snapshotWith((s) => (s.detection.matches_actionable = 5));
    expect(tileLine({ id: 'detection', badge: 'not reported', unavailable: 'x' }, snapshot).line).toBe('Not reported');
  });
});

describe('tileLine by area', () => {
  const entries = (...states: [string, string][]) => (s: StatusSnapshot) => {
    s.capabilities.entries = states.map(([capability, state]) => ({ capability, state }) as never);
  };
  const sensors = (...collecting: boolean[]) => (s: StatusSnapshot) => {
    const model = s.sensors[0]!;
    s.sensors = collecting.map((flag) => ({ ...model, collecting: flag }));
  };

  it.each<[string, string, (s: StatusSnapshot) => void, { line: string; status?: string }]>([
    [
      'protection: an unreadable word among two active',
      'capabilities',
      entries(['time_travel', 'active'], ['process_observation', 'active'], ['detection', 'active']),
      { line: '2 of 3 active' },
    ],
    ['protection: none active', 'capabilities', entries(['detection', 'enabled'], ['scanning', 'installed'], ['response', 'degraded']), { line: '0 of 3 active', status: 'inactive' }],
    ['protection: an empty manifest', 'capabilities', entries(), { line: '0 of 0 active', status: 'inactive' }],
    ['monitoring: no sensors', 'sensors', sensors(), { line: '0 of 0 collecting', status: 'inactive' }],
    ['monitoring: all collecting', 'sensors', sensors(true, true, true), { line: '3 of 3 collecting' }],
    ['monitoring: one of three', 'sensors', sensors(true, false, false), { line: '1 of 3 collecting', status: 'degraded' }],
    ['monitoring: none of two', 'sensors', sensors(false, false), { line: '0 of 2 collecting', status: 'inactive' }],
    [
      'reporting: declared loss beats failing delivery',
      'reporting',
      (s) => {
        s.loss = [
          { count: 1000, lower_bound: false, reason: 'r', source: 'a' },
          { count: 200, lower_bound: false, reason: 'r', source: 'b' },
        ];
        s.delivery.consecutive_failures = 2;
        s.spool.append_errors = 1;
      },
      { line: '1,200 records lost', status: 'attention' },
    ],
    [
      'reporting: a lower bound among the losses',
      'reporting',
      (s) => {
        s.loss = [
          { count: 1000, lower_bound: false, reason: 'r', source: 'a' },
          { count: 200, lower_bound: true, reason: 'r', source: 'b' },
        ];
      },
      { line: 'At least 1,200 records lost', status: 'attention' },
    ],
    [
      'reporting: append errors beat failing delivery',
      'reporting',
      (s) => {
        s.spool.append_errors = 1;
        s.spool.bytes = 1536;
        s.delivery.consecutive_failures = 2;
      },
      { line: '1.5 KiB held on disk', status: 'attention' },
    ],
    ['reporting: failing delivery', 'reporting', (s) => (s.delivery.consecutive_failures = 2), { line: 'Configured, not arriving', status: 'attention' }],
    ['reporting: destination none', 'reporting', (s) => (s.delivery.destination = 'none'), { line: 'Staying on your computer' }],
    ['reporting: a destination that leaves', 'reporting', (s) => (s.delivery.destination = 'loopback-ingest'), { line: 'Leaving your computer' }],
    ['reporting: an unknown destination may leave', 'reporting', (s) => (s.delivery.destination = 'unknown'), { line: 'Leaving your computer' }],
    [
      'reporting: append errors missing count as 0',
      'reporting',
      (s) => {
        delete (s.spool as Partial<typeof s.spool>).append_errors;
      },
      { line: 'Staying on your computer' },
    ],
    [
      'detection: no indicators, even with rules and findings',
      'detection',
      (s) => {
        s.detection.indicators_loaded = 0;
        s.detection.rules_loaded = 30;
        s.detection.findings = 2;
      },
      { line: 'No indicators loaded', status: 'inactive' },
    ],
    [
      'detection: actionable matches',
      'detection',
      (s) => {
        s.detection.indicators_loaded = 12345;
        s.detection.matches = 5678;
        s.detection.matches_actionable = 1234;
      },
      { line: '12,345 loaded · 1234 of 5678 matched are actionable', status: 'attention' },
    ],
    [
      'detection: nothing actionable',
      'detection',
      (s) => {
        s.detection.matches_actionable = 0;
      },
      { line: '12,345 loaded · 0 of 40 matched are actionable' },
    ],
    [
      'detection: no section',
      'detection',
      (s) => {
        delete (s as Partial<StatusSnapshot>).detection;
      },
      { line: 'No counters reported' },
    ],
    ['support', 'support', () => {}, { line: 'Copy this snapshot' }],
    ['privacy', 'privacy', () => {}, { line: 'No summary — open it for detail' }],
    ['an available scanning area', 'scanning', () => {}, { line: 'No summary — open it for detail' }],
    ['an available quarantine area', 'quarantine', () => {}, { line: 'No summary — open it for detail' }],
  ])('%s', (_name, id, change, expected) => {
    expect(tileLine(area(id), snapshotWith(change))).toEqual(expected);
  });
});
