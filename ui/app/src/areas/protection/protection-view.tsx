import type { StatusSnapshot } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { classifyCapabilities } from '../../shared/classify-capabilities';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { capabilityNameLabel, capabilityStateLabel } from '../../shared/labels';
import { RelativeTime, type RelativeTimeProps } from '../../shared/relative-time';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { ContentLookSection } from './content-look-section';
import { PausedDownloadsSection } from './paused-downloads-section';

export interface ProtectionViewProps {
  snapshot: StatusSnapshot;
  now: RelativeTimeProps['now'];
  locale?: string;
}

export function ProtectionView({ snapshot, now, locale }: ProtectionViewProps) {
  const manifest = snapshot.capabilities;
  const { headline } = classifyCapabilities(manifest);
  return (
    <Section title="Protection" level={2}>
      <p className="lk-headline">{headline}</p>
      <div className="lk-capability-rows">
        <FieldList>
          {manifest.entries.map((entry, position) => {
            const state = capabilityStateLabel(entry.state);
            return (
              <Field
                key={`${entry.capability}\u0000${position}`}
                label={capabilityNameLabel(entry.capability).label}
                rawValue={state.raw}
              >
                <StatusMark status={state.status} label={state.label} reason={entry.reason ?? undefined} />
              </Field>
            );
          })}
        </FieldList>
      </div>
      <Section title="About this list" level={3}>
        <FieldList>
          <Field label="Gathered">
            <RelativeTime at={manifest.created_at} now={now} locale={locale} />
          </Field>
          <Field label="Describes version">
            <AgentText value={manifest.agent_version} kind="agent version" />
          </Field>
        </FieldList>
      </Section>
      <ContentLookSection snapshot={snapshot} now={now} locale={locale} />
      <PausedDownloadsSection snapshot={snapshot} now={now} locale={locale} />
    </Section>
  );
}
