import type { StatusWord } from './status-mark';

// The page's copies of the contract's word lists, and the tables that turn
// each word into a sentence and a status.

export const unknownToClient = 'Unknown to this client';

export const capabilityNames = [
  'process_observation',
  'file_observation',
  'network_observation',
  'posture_inventory',
  'scanning',
  'detection',
  'ransomware_behavior',
  'quarantine',
  'response',
  'prevention',
  'forensic_capture',
  'telemetry_upload',
  'durable_retention',
  'unknown',
] as const;

export const capabilityStates = [
  'compiled',
  'installed',
  'enabled',
  'active',
  'degraded',
  'unsupported',
  'unknown',
] as const;

export const destinations = [
  'none',
  'file-sink-local',
  'loopback-ingest',
  'configured-host',
  'unknown',
] as const;

export const queueLevels = ['normal', 'elevated', 'critical', 'shedding', 'unknown'] as const;

export const serviceStates = ['running', 'degraded', 'stopped', 'unknown'] as const;

export interface Parsed<W extends string> {
  known?: W;
  raw: string;
}

export interface LabelEntry {
  label: string;
  status: StatusWord;
}

export interface LabelResult extends LabelEntry {
  raw: string;
  unrecognized: boolean;
}

export interface LabelTable<W extends string> {
  entries: Readonly<Record<W, LabelEntry>>;
  unrecognized: LabelEntry;
}

export function parseEnum<W extends string>(value: unknown, words: readonly W[]): Parsed<W> {
  if (typeof value !== 'string') return { raw: String(value) };
  const known = words.find((word) => word === value);
  return known === undefined ? { raw: value } : { known, raw: value };
}

export function pickLabel<W extends string>(parsed: Parsed<W>, table: LabelTable<W>): LabelEntry {
  return parsed.known === undefined ? table.unrecognized : table.entries[parsed.known];
}

function labelOf<W extends string>(
  value: unknown,
  words: readonly W[],
  table: LabelTable<W>,
  unknownIsRecognized = false,
): LabelResult {
  const parsed = parseEnum(value, words);
  const unrecognized =
    parsed.known === undefined || (parsed.known === 'unknown' && !unknownIsRecognized);
  return { ...pickLabel(parsed, table), raw: parsed.raw, unrecognized };
}

const unknownEntry: LabelEntry = { label: unknownToClient, status: 'unknown' };

export const capabilityStateTable: LabelTable<(typeof capabilityStates)[number]> = {
  entries: {
    compiled: { label: 'Compiled, not installed', status: 'inactive' },
    installed: { label: 'Installed, not enabled', status: 'inactive' },
    enabled: { label: 'Enabled, not yet delivering', status: 'enabled' },
    active: { label: 'Active', status: 'active' },
    degraded: { label: 'Degraded', status: 'degraded' },
    unsupported: { label: 'Unsupported', status: 'unsupported' },
    unknown: unknownEntry,
  },
  unrecognized: unknownEntry,
};

function nameEntry(label: string): LabelEntry {
  return { label, status: 'inactive' };
}

export const capabilityNameTable: LabelTable<(typeof capabilityNames)[number]> = {
  entries: {
    process_observation: nameEntry('Process observation'),
    file_observation: nameEntry('File observation'),
    network_observation: nameEntry('Network observation'),
    posture_inventory: nameEntry('Posture inventory'),
    scanning: nameEntry('Scanning'),
    detection: nameEntry('Detection'),
    ransomware_behavior: nameEntry('Ransomware behaviour'),
    quarantine: nameEntry('Quarantine'),
    response: nameEntry('Response'),
    prevention: nameEntry('Prevention'),
    forensic_capture: nameEntry('Forensic capture'),
    telemetry_upload: nameEntry('Telemetry upload'),
    durable_retention: nameEntry('Durable retention'),
    unknown: nameEntry(unknownToClient),
  },
  unrecognized: nameEntry(unknownToClient),
};

const unidentifiedDestination: LabelEntry = {
  label: 'A destination this client cannot identify',
  status: 'unknown',
};

export const destinationTable: LabelTable<(typeof destinations)[number]> = {
  entries: {
    none: { label: 'none', status: 'inactive' },
    'file-sink-local': { label: 'file-sink (local)', status: 'active' },
    'loopback-ingest': { label: 'local-test-ingest (loopback)', status: 'active' },
    'configured-host': { label: 'configured host', status: 'active' },
    unknown: unidentifiedDestination,
  },
  unrecognized: unidentifiedDestination,
};

export const serviceStateTable: LabelTable<(typeof serviceStates)[number]> = {
  entries: {
    running: { label: 'Running', status: 'active' },
    degraded: { label: 'Running with reduced function', status: 'degraded' },
    stopped: { label: 'Not running', status: 'inactive' },
    unknown: { label: 'Could not be determined', status: 'unknown' },
  },
  unrecognized: unknownEntry,
};

export const queueLevelTable: LabelTable<(typeof queueLevels)[number]> = {
  entries: {
    normal: { label: 'Normal', status: 'active' },
    elevated: { label: 'Elevated, still lossless', status: 'degraded' },
    critical: { label: 'Near capacity', status: 'attention' },
    shedding: { label: 'Shedding records', status: 'attention' },
    unknown: unknownEntry,
  },
  unrecognized: unknownEntry,
};

const fetchOutcomes = [
  'verified',
  'unreachable',
  'metadata-unusable',
  'metadata-not-well-formed',
  'metadata-refused',
  'request-refused',
  'floor-unreadable',
] as const;

export const fetchOutcomeTable: LabelTable<(typeof fetchOutcomes)[number]> = {
  entries: {
    verified: { label: 'Checked, and what arrived was verified', status: 'active' },
    unreachable: { label: 'Nothing answered', status: 'degraded' },
    'metadata-unusable': {
      label: 'Something answered, but not with update information this app could use',
      status: 'degraded',
    },
    'metadata-not-well-formed': {
      label: 'Something answered, but not with update information at all',
      status: 'degraded',
    },
    'metadata-refused': { label: 'The update information was read and refused', status: 'attention' },
    'request-refused': { label: 'This computer did not send the request', status: 'degraded' },
    'floor-unreadable': {
      label: 'This computer could not read its own update record, so it asked for nothing',
      status: 'attention',
    },
  },
  unrecognized: {
    label: 'This computer reported something this app does not recognise',
    status: 'unknown',
  },
};

export function capabilityStateLabel(word: unknown): LabelResult {
  return labelOf(word, capabilityStates, capabilityStateTable);
}

export function capabilityNameLabel(word: unknown): LabelResult {
  return labelOf(word, capabilityNames, capabilityNameTable);
}

export function destinationLabel(word: unknown): LabelResult {
  return labelOf(word, destinations, destinationTable);
}

// Data may leave the computer unless the endpoint says none.
export function destinationLeaves(word: unknown): boolean {
  return word !== 'none';
}

export function serviceStateLabel(word: unknown): LabelResult {
  return labelOf(word, serviceStates, serviceStateTable, true);
}

export function queueLevelLabel(word: unknown): LabelResult {
  return labelOf(word, queueLevels, queueLevelTable);
}

// The outcome has no unknown word of its own: anything outside the table is
// unrecognized, and the lookup never reaches inherited object keys.
export function fetchOutcomeLabel(word: unknown): LabelResult {
  return labelOf(word, fetchOutcomes, fetchOutcomeTable, true);
}
