// The page's own check of the snapshot's contract version: only the major
// numbers are compared.
import { contractVersion } from '../contract/contract-version';
import type { CheckedState, ReadingState } from './reading-state';

export type ContractCheck = { kind: 'compatible' } | { kind: 'incompatible'; why: string };

/** The leading integer of the text before the first ".", read leniently like parseInt. */
export function majorVersionOf(version: string): number | undefined {
  const dot = version.indexOf('.');
  const major = Number.parseInt(dot === -1 ? version : version.slice(0, dot), 10);
  return Number.isFinite(major) ? major : undefined;
}

// A version that is not a text at all (a missing key, an array) is simply not
// a version; it must never throw while the shell renders.
function majorOf(version: unknown): number | undefined {
  return typeof version === 'string' ? majorVersionOf(version) : undefined;
}

function textOf(value: unknown): string {
  try {
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

export function checkContract(agentVersion: unknown, clientVersion: unknown): ContractCheck {
  const agent = majorOf(agentVersion);
  const client = majorOf(clientVersion);
  const agentText = textOf(agentVersion);
  const clientText = textOf(clientVersion);
  if (agent === undefined) {
    return {
      kind: 'incompatible',
      why: `the snapshot states its contract version as "${agentText}", which is not a version`,
    };
  }
  if (client === undefined) {
    return {
      kind: 'incompatible',
      why: `this client states its contract version as "${clientText}", which is not a version`,
    };
  }
  if (agent > client) {
    return {
      kind: 'incompatible',
      why: `the agent speaks contract ${agentText} and this client speaks ${clientText}. Update the client.`,
    };
  }
  if (agent < client) {
    return {
      kind: 'incompatible',
      why: `this client speaks contract ${clientText} and the agent speaks ${agentText}. Update the agent.`,
    };
  }
  return { kind: 'compatible' };
}

function stateVersion(snapshot: unknown): unknown {
  return typeof snapshot === 'object' && snapshot !== null ? (snapshot as { schema_version?: unknown }).schema_version : undefined;
}

export function applyContractCheck(state: ReadingState): CheckedState {
  if (state.kind !== 'snapshot') return state;
  const check = checkContract(stateVersion(state.snapshot), contractVersion);
  if (check.kind === 'compatible') return state;
  return { kind: 'unreachable', reason: 'incompatible', detail: check.why };
}
