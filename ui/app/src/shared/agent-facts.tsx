import type { StatusSnapshot } from '../contract/page-json';
import { AgentText } from './agent-text';
import { Field } from './field';

export interface AgentFactsProps {
  agent: StatusSnapshot['agent'];
  /** False leaves out the build, as Support's status list does. */
  build?: boolean;
}

// The agent's version, build and platform, as Overview, About and Support list them.
export function AgentFacts({ agent, build = true }: AgentFactsProps) {
  return (
    <>
      <Field label="Agent version">
        <AgentText value={agent.version} kind="version" />
      </Field>
      {build ? (
        <Field label="Build">
          {agent.build_stamp === undefined || agent.build_stamp === null ? (
            'not stamped by whatever built it'
          ) : (
            <AgentText value={agent.build_stamp} kind="build stamp" />
          )}
        </Field>
      ) : null}
      <Field label="Platform">
        <AgentText value={agent.os} kind="platform" />
        {' · '}
        <AgentText value={agent.arch} kind="architecture" />
      </Field>
    </>
  );
}
