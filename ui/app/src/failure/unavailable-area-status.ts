import { capabilityStates, parseEnum } from '../shared/labels';
import type { StatusWord } from '../shared/status-mark';

export interface UnavailableAreaStatus {
  status: StatusWord;
  label: string;
  note: string;
}

const unsupported: UnavailableAreaStatus = {
  status: 'unsupported',
  label: 'Not available on this endpoint',
  note: 'This is what the endpoint reports, not a licensing message. Nothing is being withheld from you, and there is nothing to enable — the capability is not present in this installation.',
};

const notRunning: UnavailableAreaStatus = {
  status: 'inactive',
  label: 'Not yet running',
  note: 'The capability is present and has not started delivering. It may still be coming up.',
};

const notReported: UnavailableAreaStatus = {
  status: 'unknown',
  label: 'Not reported',
  note: 'This endpoint did not say what state this capability is in. That is a gap in what was reported, not a statement that the capability is absent.',
};

/** The mark and note of an unavailable capability area, by its state word (none when not reported). */
export function unavailableAreaStatus(state: unknown): UnavailableAreaStatus {
  switch (parseEnum(state, capabilityStates).known) {
    case 'unsupported':
      return unsupported;
    case 'enabled':
    case 'installed':
    case 'compiled':
      return notRunning;
    default:
      return notReported;
  }
}
