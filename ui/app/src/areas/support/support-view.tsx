import type { StatusSnapshot } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Section } from '../../shared/section';
import { handoffLabels, type CopyHandoff } from './handoff-labels';

export interface SupportViewProps {
  snapshot: StatusSnapshot;
  handoff?: CopyHandoff;
}

export function SupportView({ snapshot, handoff }: SupportViewProps) {
  // Members stay in the order in which they arrived from the host.
  const json = JSON.stringify(snapshot, null, 2);
  const label = handoff ? handoffLabels[handoff.kind][handoff.state] : undefined;
  return (
    <Section title="Support" level={2}>
      {/* The host has read and rewritten the endpoint's answer, so this is not its original text. */}
      <p className="lk-note">
        This is the status this window received from the service on your computer, as it was read here: defaults
        filled in, fields this window does not know left out, and times in UTC. It carries no hostname: what your
        computer records is a kind of destination rather than an address, so one was never there to export.
      </p>
      {handoff ? (
        <button type="button" className="lk-button" data-handoff={handoff.state} onClick={() => handoff.run(json)}>
          {label}
        </button>
      ) : null}
      {handoff && handoff.state !== 'idle' ? (
        <p className="lk-visually-hidden" role="status">
          {label}
        </p>
      ) : null}
      <pre className="lk-support__json" tabIndex={0} aria-label="Snapshot JSON">
        <code>
          <AgentText value={json} kind="snapshot" />
        </code>
      </pre>
    </Section>
  );
}
