import type { CapabilityEntry, CapabilityManifest } from '../contract/page-json';
import { capabilityNames, parseEnum } from './labels';

/** Capability words that count as watching the computer rather than checking it. */
export const observationCapabilities: readonly string[] = [
  'process_observation',
  'file_observation',
  'network_observation',
  'posture_inventory',
  'telemetry_upload',
  'durable_retention',
];

export interface CapabilityClasses {
  claimed: CapabilityEntry[];
  observing: CapabilityEntry[];
  unreadable: CapabilityEntry[];
  headline: string;
}

export function protectionHeadline(claimed: number, observing: number, unreadable: number): string {
  if (unreadable > 0) {
    return 'This app is older than the Larkspire software on your computer, and cannot describe everything it reports.';
  }
  if (claimed === 0 && observing === 0) return 'Larkspire is not watching your computer.';
  if (claimed === 0) {
    return 'Larkspire is watching your computer. It is not checking anything against known threats.';
  }
  return 'Larkspire is watching your computer and checking what it sees against known threats.';
}

export function classifyCapabilities(manifest: Pick<CapabilityManifest, 'entries'>): CapabilityClasses {
  const claimed: CapabilityEntry[] = [];
  const observing: CapabilityEntry[] = [];
  const unreadable: CapabilityEntry[] = [];
  for (const entry of manifest.entries) {
    const { known } = parseEnum(entry.capability, capabilityNames);
    // 'unknown' is a contract word, but it says the host could not read the
    // endpoint's word, so it is as unreadable as a word the page lacks.
    if (known === undefined || known === 'unknown') {
      unreadable.push(entry);
    } else if (entry.state === 'active') {
      (observationCapabilities.includes(known) ? observing : claimed).push(entry);
    }
  }
  return {
    claimed,
    observing,
    unreadable,
    headline: protectionHeadline(claimed.length, observing.length, unreadable.length),
  };
}
