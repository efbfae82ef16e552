import { contractVersion } from '../../contract/contract-version';
import type { StatusSnapshot } from '../../contract/page-json';
import { AgentFacts } from '../../shared/agent-facts';
import { AgentText } from '../../shared/agent-text';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { Section } from '../../shared/section';
import { licenceNotices, licenceSummary } from './licence-notices';

export interface AboutViewProps {
  snapshot: StatusSnapshot;
}

export function AboutView({ snapshot }: AboutViewProps) {
  const { agent } = snapshot;
  return (
    <Section title="About" level={2}>
      <Section title="This application" level={3}>
        <FieldList>
          <Field label="Interface">Larkspire desktop</Field>
          <Field label="Status contract">{contractVersion}</Field>
        </FieldList>
        <p className="lk-note">
          The interface is optional on every platform. Everything you see here can be obtained without it, and nothing
          it offers is an action only it can perform — every one maps to a method a command-line client can invoke.
        </p>
      </Section>
      <Section title="Your computer" level={3}>
        <FieldList>
          <AgentFacts agent={agent} />
          <Field label="Reported contract">
            <AgentText value={snapshot.schema_version} kind="contract version" />
          </Field>
        </FieldList>
      </Section>
      <Section title="Open source notices" level={3}>
        <p className="lk-note">{licenceSummary(licenceNotices)}</p>
        <FieldList>
          {licenceNotices.map((notice) => (
            <Field key={`${notice.name}@${notice.version}`} label={`${notice.name} ${notice.version}`} rawValue={notice.licence}>
              {notice.publisher ?? 'See the package for its copyright holders.'}
            </Field>
          ))}
        </FieldList>
      </Section>
    </Section>
  );
}
