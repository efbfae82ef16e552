import { describe, expect, it } from 'vitest';
import {
  capabilityNameLabel,
  capabilityNames,
  capabilityStateLabel,
  capabilityStates,
  destinationLabel,
  destinationLeaves,
  fetchOutcomeLabel,
  parseEnum,
  pickLabel,
  queueLevelLabel,
  serviceStateLabel,
  serviceStateTable,
  serviceStates,
  unknownToClient,
} from './labels';

// Words that must never be taken for a table entry: other letter case,
// padding, inherited object keys and values that are not texts.
const strangers: unknown[] = ['Active', ' active', '', 'constructor', '__proto__', 'toString', null, undefined, 3, true, {}];

describe('parseEnum', () => {
  it.each([
    ['active', 'active', 'active'],
    ['Active', undefined, 'Active'],
    ['', undefined, ''],
    [null, undefined, 'null'],
    [undefined, undefined, 'undefined'],
    [42, undefined, '42'],
    [false, undefined, 'false'],
  ])('%j gives known %j and raw %j', (value, known, raw) => {
    expect(parseEnum(value, capabilityStates)).toEqual(known === undefined ? { raw } : { known, raw });
  });

  it('pickLabel takes the unrecognized entry for an unknown word', () => {
    expect(pickLabel(parseEnum('paused', serviceStates), serviceStateTable)).toEqual({
      label: unknownToClient,
      status: 'unknown',
    });
  });
});

type Row = [unknown, string, string, boolean];

function check(fn: (w: unknown) => unknown, rows: Row[]) {
  it.each(rows)('%j is %j (%s), unrecognized %s', (word, label, status, unrecognized) => {
    expect(fn(word)).toEqual({ label, status, raw: String(word), unrecognized });
  });
}

describe('capabilityStateLabel', () => {
  check(capabilityStateLabel, [
    ['compiled', 'Compiled, not installed', 'inactive', false],
    ['installed', 'Installed, not enabled', 'inactive', false],
    ['enabled', 'Enabled, not yet delivering', 'enabled', false],
    ['active', 'Active', 'active', false],
    ['degraded', 'Degraded', 'degraded', false],
    ['unsupported', 'Unsupported', 'unsupported', false],
    ['unknown', unknownToClient, 'unknown', true],
    ...strangers.map((w): Row => [w, unknownToClient, 'unknown', true]),
  ]);
});

describe('capabilityNameLabel', () => {
  check(capabilityNameLabel, [
    ['process_observation', 'Process observation', 'inactive', false],
    ['file_observation', 'File observation', 'inactive', false],
    ['network_observation', 'Network observation', 'inactive', false],
    ['posture_inventory', 'Posture inventory', 'inactive', false],
    ['scanning', 'Scanning', 'inactive', false],
    ['detection', 'Detection', 'inactive', false],
    ['ransomware_behavior', 'Ransomware behaviour', 'inactive', false],
    ['quarantine', 'Quarantine', 'inactive', false],
    ['response', 'Response', 'inactive', false],
    ['prevention', 'Prevention', 'inactive', false],
    ['forensic_capture', 'Forensic capture', 'inactive', false],
    ['telemetry_upload', 'Telemetry upload', 'inactive', false],
    ['durable_retention', 'Durable retention', 'inactive', false],
    ['unknown', unknownToClient, 'inactive', true],
    ['ransomware_behaviour', unknownToClient, 'inactive', true],
    ...strangers.map((w): Row => [w, unknownToClient, 'inactive', true]),
  ]);

  it('has a label for every word of the list', () => {
    expect(capabilityNames).toHaveLength(14);
    for (const name of capabilityNames) expect(capabilityNameLabel(name).label).not.toBe('');
  });
});

describe('destinationLabel', () => {
  const unidentified = 'A destination this client cannot identify';
  check(destinationLabel, [
    ['none', 'none', 'inactive', false],
    ['file-sink-local', 'file-sink (local)', 'active', false],
    ['loopback-ingest', 'local-test-ingest (loopback)', 'active', false],
    ['configured-host', 'configured host', 'active', false],
    ['unknown', unidentified, 'unknown', true],
    ['cloud', unidentified, 'unknown', true],
    ...strangers.map((w): Row => [w, unidentified, 'unknown', true]),
  ]);

  it.each([
    ['none', false],
    ['file-sink-local', true],
    ['loopback-ingest', true],
    ['configured-host', true],
    ['unknown', true],
    ['cloud', true],
    ['None', true],
    [null, true],
  ])('destinationLeaves(%j) is %s', (word, leaves) => {
    expect(destinationLeaves(word)).toBe(leaves);
  });
});

describe('serviceStateLabel', () => {
  check(serviceStateLabel, [
    ['running', 'Running', 'active', false],
    ['degraded', 'Running with reduced function', 'degraded', false],
    ['stopped', 'Not running', 'inactive', false],
    // The word unknown is recognised: the endpoint could not tell.
    ['unknown', 'Could not be determined', 'unknown', false],
    ['paused', unknownToClient, 'unknown', true],
    ...strangers.map((w): Row => [w, unknownToClient, 'unknown', true]),
  ]);
});

describe('queueLevelLabel', () => {
  check(queueLevelLabel, [
    ['normal', 'Normal', 'active', false],
    ['elevated', 'Elevated, still lossless', 'degraded', false],
    ['critical', 'Near capacity', 'attention', false],
    ['shedding', 'Shedding records', 'attention', false],
    ['unknown', unknownToClient, 'unknown', true],
    ['overflowing', unknownToClient, 'unknown', true],
    ...strangers.map((w): Row => [w, unknownToClient, 'unknown', true]),
  ]);
});

describe('fetchOutcomeLabel', () => {
  const strange = 'This computer reported something this app does not recognise';
  check(fetchOutcomeLabel, [
    ['verified', 'Checked, and what arrived was verified', 'active', false],
    ['unreachable', 'Nothing answered', 'degraded', false],
    ['metadata-unusable', 'Something answered, but not with update information this app could use', 'degraded', false],
    ['metadata-not-well-formed', 'Something answered, but not with update information at all', 'degraded', false],
    ['metadata-refused', 'The update information was read and refused', 'attention', false],
    ['request-refused', 'This computer did not send the request', 'degraded', false],
    ['floor-unreadable', 'This computer could not read its own update record, so it asked for nothing', 'attention', false],
    ['unknown', strange, 'unknown', true],
    ...strangers.map((w): Row => [w, strange, 'unknown', true]),
  ]);
});
