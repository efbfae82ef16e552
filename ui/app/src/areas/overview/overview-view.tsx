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
import { GlanceTiles } from './glance-tiles';

export interface OverviewViewProps {
  snapshot: StatusSnapshot;
  now: RelativeTimeProps['now'];
  locale?: string;
  onNavigate?: (id: string) => void;
  onRefresh?: () => void;
  reading?: boolean;
}

export function OverviewView({ snapshot, now, locale, onNavigate, onRefresh, reading }: OverviewViewProps) {
  const { agent, service } = snapshot;
  const state = serviceStateLabel(service.state);
  return (
    <Section title="Overview" level={2}>
      <div className="lk-banner">
        <div className="lk-banner__say">
          <p className="lk-banner__state">
            <StatusMark status={state.status} label={state.label} />
          </p>
          <p className="lk-headline lk-headline--hero">{classifyCapabilities(snapshot.capabilities).headline}</p>
          <p className="lk-banner__age">
            {'Last checked '}
            <RelativeTime at={snapshot.generated_at} now={now} locale={locale} />
          </p>
        </div>
        {onRefresh ? (
          <div className="lk-banner__act">
            {/* Never disabled: a press during a read starts another one. */}
            <button
              type="button"
              className="lk-button lk-button--primary"
              onClick={onRefresh}
              data-reading={reading ? 'true' : undefined}
              aria-busy={reading ? true : undefined}
            >
              {reading ? 'Reading…' : 'Check now'}
            </button>
            <p className="lk-banner__caveat">Checks again. This app only reads — it changes nothing on your computer.</p>
          </div>
        ) : null}
      </div>
      <Section title="At a glance" level={3}>
        <GlanceTiles snapshot={snapshot} onNavigate={onNavigate} />
      </Section>
      <Section title="This installation" level={3}>
        <FieldList>
          <AgentFacts agent={agent} />
          <Field label="Started">
            <RelativeTime at={service.started_at} now={now} locale={locale} />
          </Field>
          <Field label="Uptime">
            <Duration seconds={service.uptime_seconds} />
          </Field>
          <Field label="Contract">
            <AgentText value={snapshot.schema_version} kind="contract version" />
          </Field>
        </FieldList>
      </Section>
    </Section>
  );
}
