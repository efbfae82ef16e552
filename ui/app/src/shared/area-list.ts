// The twelve areas of the navigation, rebuilt from the snapshot on every
// render. The four capability areas are available only while the endpoint
// reports their capability active or degraded.
import type { CapabilityEntry, StatusSnapshot } from '../contract/page-json';
import { capabilityStates, parseEnum } from './labels';
import type { AreaIconKey } from './area-icons';

export type AreaGroup = 'status' | 'capability' | 'utility';

export type AreaId =
  | 'overview'
  | 'capabilities'
  | 'sensors'
  | 'reporting'
  | 'privacy'
  | 'support'
  | 'scanning'
  | 'detection'
  | 'quarantine'
  | 'response'
  | 'settings'
  | 'about';

export interface Area {
  id: AreaId;
  label: string;
  group: AreaGroup;
  icon: AreaIconKey;
  absent?: string;
  badge?: string;
  state?: string;
  reason?: string;
  unavailable?: string;
}

export const areaGroups: readonly { key: AreaGroup; label: string }[] = [
  { key: 'status', label: 'Your computer' },
  { key: 'capability', label: 'Protection' },
  { key: 'utility', label: '' },
];

const statusAreas: readonly Area[] = [
  { id: 'overview', label: 'Overview', group: 'status', icon: 'overview' },
  { id: 'capabilities', label: 'Protection', group: 'status', icon: 'capabilities' },
  { id: 'sensors', label: 'Monitoring', group: 'status', icon: 'sensors' },
  { id: 'reporting', label: 'Reporting', group: 'status', icon: 'reporting' },
  { id: 'privacy', label: 'Privacy', group: 'status', icon: 'privacy' },
  { id: 'support', label: 'Support', group: 'status', icon: 'support' },
];

const capabilityAreas: readonly (Area & { absent: string })[] = [
  {
    id: 'scanning',
    label: 'Scanning',
    group: 'capability',
    icon: 'scanning',
    absent:
      'There is no button in this window to scan a file, a folder or the whole machine, and no scan history. Scanning something on demand is an administrator operation on this computer and is offered through a separate channel.',
  },
  {
    id: 'detection',
    label: 'Detections',
    group: 'capability',
    icon: 'detections',
    absent:
      'Nothing is being matched, so there is nothing to list. When content is activated this area reports how much matched, not which events did.',
  },
  {
    id: 'quarantine',
    label: 'Quarantine',
    group: 'capability',
    icon: 'quarantine',
    absent:
      'There is no list of held files and no way to restore one, because nothing on this endpoint moves or holds a file. A file this endpoint reported on is still exactly where it was.',
  },
  {
    id: 'response',
    label: 'Response',
    group: 'capability',
    icon: 'response',
    absent:
      'There is no control here to kill a process, isolate the machine or block an address. This endpoint observes and reports; it takes no action on what it finds, and neither does this window.',
  },
];

const utilityAreas: readonly Area[] = [
  { id: 'settings', label: 'Settings', group: 'utility', icon: 'settings' },
  { id: 'about', label: 'About', group: 'utility', icon: 'about' },
];

export const notReportedText = 'This endpoint did not report on it.';
export const noReasonText = 'The endpoint did not say why.';

export function areaAvailable(entry: Pick<CapabilityEntry, 'state'>): boolean {
  return entry.state === 'active' || entry.state === 'degraded';
}

const badges: Readonly<Record<(typeof capabilityStates)[number], string>> = {
  unsupported: 'not built',
  degraded: 'degraded',
  enabled: 'starting',
  installed: 'not enabled',
  compiled: 'not enabled',
  active: 'unknown',
  unknown: 'unknown',
};

export function areaBadge(state: unknown): string {
  const { known } = parseEnum(state, capabilityStates);
  return known === undefined ? 'unknown' : badges[known];
}

// The host hands over well-formed manifests; anything else counts as no entry
// at all rather than breaking the navigation.
function entriesOf(snapshot: StatusSnapshot | undefined): readonly CapabilityEntry[] {
  const entries: unknown = snapshot?.capabilities?.entries;
  if (!Array.isArray(entries)) return [];
  return entries.filter((entry): entry is CapabilityEntry => typeof entry === 'object' && entry !== null);
}

function capabilityArea(area: Area, entries: readonly CapabilityEntry[]): Area {
  const entry = entries.find((candidate) => candidate.capability === area.id);
  if (entry === undefined) return { ...area, badge: 'not reported', unavailable: notReportedText };
  const reason = typeof entry.reason === 'string' ? entry.reason : undefined;
  const reported: Area = { ...area, badge: areaBadge(entry.state), state: String(entry.state) };
  if (reason !== undefined) reported.reason = reason;
  if (areaAvailable(entry)) return reported;
  return { ...reported, unavailable: reason ?? noReasonText };
}

export function areaList(snapshot?: StatusSnapshot): Area[] {
  const entries = entriesOf(snapshot);
  return [...statusAreas, ...capabilityAreas.map((area) => capabilityArea(area, entries)), ...utilityAreas];
}

export function findArea(areas: readonly Area[], id: string): Area | undefined {
  return areas.find((area) => area.id === id);
}
