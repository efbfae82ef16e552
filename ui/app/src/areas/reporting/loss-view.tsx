import type { StatusSnapshot } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { lossTotal } from './reporting-notes';
import { UnbrokenRow } from './unbroken-row';

export interface LossViewProps {
  snapshot: StatusSnapshot;
  locale?: string;
}

export function LossView({ snapshot, locale }: LossViewProps) {
  const entries = snapshot.loss ?? [];
  if (entries.length === 0) {
    return (
      <Section title="What was missed" level={2}>
        <p className="lk-headline">
          <StatusMark status="active" label="No loss declared" />
          {' — Your computer reports no gap in what it collected or delivered.'}
        </p>
        <UnbrokenRow label="An unbroken row of evenly spaced marks, with none missing." />
      </Section>
    );
  }
  const total = lossTotal(entries);
  return (
    <Section title="What was missed" level={2}>
      <p className="lk-headline">
        <StatusMark status="attention" label="Loss declared" />
        {' — '}
        <Count value={total.sum} lowerBound={total.lower} locale={locale} />
        {` records across ${String(total.sources)} ${total.sources === 1 ? 'source' : 'sources'}.`}
      </p>
      <FieldList>
        {entries.map((entry, position) => (
          // Source and reason may repeat; the position keeps each row apart.
          <Field key={`${entry.source}\u0000${entry.reason}\u0000${position}`} label={entry.source} labelFromAgent>
            <Count value={entry.count} lowerBound={entry.lower_bound} locale={locale} />{' '}
            <AgentText value={entry.reason} kind="loss reason" />
          </Field>
        ))}
      </FieldList>
      {total.lower ? (
        <p className="lk-note">
          At least one figure is a lower bound. Your computer knows it lost at least this much and cannot say it lost
          only this much.
        </p>
      ) : null}
    </Section>
  );
}
