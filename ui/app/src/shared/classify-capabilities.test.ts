import { describe, expect, it } from 'vitest';
import type { CapabilityEntry } from '../contract/page-json';
import { classifyCapabilities, protectionHeadline } from './classify-capabilities';

const older =
  'This app is older than the Larkspire software on your computer, and cannot describe everything it reports.';
const notWatching = 'Larkspire is not watching your computer.';
const watchingOnly = 'Larkspire is watching your computer. It is not checking anything against known threats.';
const watchingAndChecking =
  'Larkspire is watching your computer and checking what it sees against known threats.';

function entry(capability: string, state: string): CapabilityEntry {
  return { capability, state } as CapabilityEntry;
}

describe('classifyCapabilities', () => {
  it.each([
    ['an empty manifest', [], [0, 0, 0], notWatching],
    ['nothing active', [entry('process_observation', 'enabled'), entry('detection', 'installed')], [0, 0, 0], notWatching],
    ['only process observation active', [entry('process_observation', 'active')], [0, 1, 0], watchingOnly],
    [
      'process observation and detection active',
      [entry('process_observation', 'active'), entry('detection', 'active')],
      [1, 1, 0],
      watchingAndChecking,
    ],
    ['only detection active', [entry('detection', 'active')], [1, 0, 0], watchingAndChecking],
    ['a degraded entry counts as neither', [entry('file_observation', 'degraded')], [0, 0, 0], notWatching],
    [
      'the word unknown is unreadable whatever else is active',
      [entry('process_observation', 'active'), entry('detection', 'active'), entry('unknown', 'active')],
      [1, 1, 1],
      older,
    ],
    ['a word this page does not know is unreadable', [entry('time_travel', 'compiled')], [0, 0, 1], older],
    ['a capability word in the wrong case is unreadable', [entry('Detection', 'active')], [0, 0, 1], older],
    ['a state word in the wrong case is not active', [entry('detection', 'Active')], [0, 0, 0], notWatching],
    [
      'every observation word watches',
      ['process_observation', 'file_observation', 'network_observation', 'posture_inventory', 'telemetry_upload', 'durable_retention'].map(
        (word) => entry(word, 'active'),
      ),
      [0, 6, 0],
      watchingOnly,
    ],
    [
      'every other known word checks',
      ['scanning', 'detection', 'ransomware_behavior', 'quarantine', 'response', 'prevention', 'forensic_capture'].map(
        (word) => entry(word, 'active'),
      ),
      [7, 0, 0],
      watchingAndChecking,
    ],
  ])('%s', (_name, entries, [claimed, observing, unreadable], headline) => {
    const result = classifyCapabilities({ entries });
    expect([result.claimed.length, result.observing.length, result.unreadable.length]).toEqual([
      claimed,
      observing,
      unreadable,
    ]);
    expect(result.headline).toBe(headline);
  });

  it('keeps the manifest order within each list, duplicates included', () => {
    const first = entry('detection', 'active');
    const second = entry('scanning', 'active');
    const again = entry('detection', 'active');
    expect(classifyCapabilities({ entries: [first, second, again] }).claimed).toEqual([first, second, again]);
  });
});

describe('protectionHeadline', () => {
  it.each([
    [0, 0, 0, notWatching],
    [0, 3, 0, watchingOnly],
    [2, 0, 0, watchingAndChecking],
    [2, 3, 0, watchingAndChecking],
    [0, 0, 1, older],
    [5, 5, 1, older],
  ])('claimed %i, observing %i, unreadable %i', (claimed, observing, unreadable, sentence) => {
    expect(protectionHeadline(claimed, observing, unreadable)).toBe(sentence);
  });
});
