import type { StatusSnapshot } from '../contract/page-json';
import { AgentText } from './agent-text';
import { Field } from './field';

export interface AgentFactsProps {
  agent: StatusSnapshot['agent'];
}

// The agent's version, build and platform, as Overview and About list them.
export function AgentFacts({ agent }: AgentFactsProps) {
  return (
    <>
      <Field label="Agent version">
        <AgentText value={agent.version} kind="version" />
      </Field>
      <Field label="Build">
        {agent.build_stamp === undefined || agent.build_stamp === null ? (
          'not stamped by whatever built it'
        ) : (
          <AgentText value={agent.build_stamp} kind="build stamp" />
        )}
      </Field>
      <Field label="Platform">
        <AgentText value={agent.os} kind="platform" />
        {' · '}
        <AgentText value={agent.arch} kind="architecture" />
      </Field>
    </>
  );
}
