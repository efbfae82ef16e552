import type { MaybeWithout, ProjectionStatus, StatusSnapshot } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { projectionBalance } from './projection-balance';

export interface PrivacyViewProps {
  /** Without `projection`, its figures show as Unavailable and the policy as empty. */
  snapshot: MaybeWithout<StatusSnapshot, 'projection'>;
  locale?: string;
}

const heldBack: readonly [string, keyof Omit<ProjectionStatus, 'policy_hash'>][] = [
  ['Records offered to the projector', 'records_input'],
  ['Projected for upload', 'records_projected'],
  ['Withheld by policy', 'records_withheld'],
  ['Had a field removed or masked', 'records_redacted'],
  ['Had a value shortened', 'records_truncated'],
];

function balanceNote(balance: number | undefined, locale: string | undefined) {
  if (balance === undefined || balance === 0) return null;
  if (balance < 0) {
    return (
      <p className="lk-note lk-note--attention">
        <StatusMark status="attention" label="Records are unaccounted for" />{' '}
        <Count value={-balance} locale={locale} />
        {' records are unaccounted for between the store and the queue. Nothing else on this screen would report them.'}
      </p>
    );
  }
  return (
    <p className="lk-note lk-note--attention">
      <StatusMark status="attention" label="Records are counted twice" />{' '}
      <Count value={balance} locale={locale} />
      {' records are counted twice: projected plus withheld exceeds what went in.'}
    </p>
  );
}

export function PrivacyView({ snapshot, locale }: PrivacyViewProps) {
  const { projection } = snapshot;
  const balance = projectionBalance(
    projection?.records_input,
    projection?.records_projected,
    projection?.records_withheld,
  );
  return (
    <Section title="Privacy" level={2}>
      <p className="lk-note">
        Your computer commits a record to its durable local store and only then decides what to upload, so a record
        withheld here is still on your machine. Withheld from the wire is not the same as not collected, and the two
        are counted apart.
      </p>
      <Section title="What was held back" level={3}>
        <FieldList>
          {heldBack.map(([label, key]) => (
            <Field key={key} label={label}>
              <Count value={projection?.[key]} locale={locale} />
            </Field>
          ))}
        </FieldList>
      </Section>
      {balanceNote(balance, locale)}
      <Section title="The policy that decided" level={3}>
        <FieldList>
          <Field label="Policy in force">
            <AgentText value={projection?.policy_hash ?? ''} kind="policy hash" />
          </Field>
        </FieldList>
        <p className="lk-note">
          The hash identifies the policy, and this application does not hold the document it names. You are shown it
          so two computers can be compared, not so it can be read.
        </p>
      </Section>
      <p className="lk-note">
        No path, no command line and no destination address appears on this screen. Those are not omitted for
        tidiness: there is nowhere on this screen for them to go.
      </p>
    </Section>
  );
}
