import type { StatusSnapshot } from '../../contract/page-json';
import { AgentFacts } from '../../shared/agent-facts';
import { AgentText } from '../../shared/agent-text';
import { classifyCapabilities } from '../../shared/classify-capabilities';
import { Duration } from '../../shared/duration';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { serviceStateLabel } from '../../shared/labels';
import { RelativeTime, type RelativeTimeProps } from '../../shared/relative-time';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';

export interface StatusViewProps {
  snapshot: StatusSnapshot;
  now: RelativeTimeProps['now'];
  locale?: string;
}

export function StatusView({ snapshot, now, locale }: StatusViewProps) {
  const { agent, service } = snapshot;
  const state = serviceStateLabel(service.state);
  return (
    <Section title="Status" level={2}>
      <p className="lk-headline">{classifyCapabilities(snapshot.capabilities).headline}</p>
      <FieldList>
        <Field label="Service" rawValue={state.raw}>
          <StatusMark status={state.status} label={state.label} />
        </Field>
        <Field label="Snapshot taken">
          <RelativeTime at={snapshot.generated_at} now={now} locale={locale} />
        </Field>
        <Field label="Started">
          <RelativeTime at={service.started_at} now={now} locale={locale} />
        </Field>
        <Field label="Uptime">
          <Duration seconds={service.uptime_seconds} />
        </Field>
        <AgentFacts agent={agent} build={false} />
        {/* The two identifiers are shown exactly, for quoting to whoever supports this computer. */}
        <Field label="Installation">
          <code>{agent.agent_id}</code>
        </Field>
        <Field label="Boot">
          <code>{agent.boot_id}</code>
        </Field>
        <Field label="Contract">
          <AgentText value={snapshot.schema_version} kind="contract version" />
        </Field>
      </FieldList>
    </Section>
  );
}
