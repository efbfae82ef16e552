import type { Finding } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { RelativeTime } from '../../shared/relative-time';
import { FindingAttack } from './finding-attack';
import { FindingHead } from './finding-head';
import { FindingSteps } from './finding-steps';

export interface FindingItemProps {
  finding: Finding;
  now: Date | number;
  locale?: string;
}

// Only "Seen" depends on the clock; the rest of a long list is left as it was
// when a status read renders the area again.
export function FindingItem({ finding, now, locale }: FindingItemProps) {
  return (
    <li className="lk-finding">
      <FindingHead severity={finding.severity} code={finding.finding_code} />
      <FieldList>
        <Field label="Seen">
          <RelativeTime at={finding.observed_at} now={now} locale={locale} />
        </Field>
        <Field label="Rule">
          <AgentText value={finding.rule_id} kind="rule identifier" />
        </Field>
        <Field label="Confidence">{String(finding.confidence)}</Field>
      </FieldList>
      <FindingSteps explanation={finding.explanation} />
      <FindingAttack attack={finding.attack} />
    </li>
  );
}
