import { memo } from 'react';
import type { Finding } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import type { Now } from '../../shared/page-clock';
import { RelativeTime } from '../../shared/relative-time';
import { FindingAttack } from './finding-attack';
import { FindingHead } from './finding-head';
import { FindingSteps } from './finding-steps';

export interface FindingItemProps {
  finding: Finding;
  now: Now;
  locale?: string;
  /** Far out of view: its marks keep still (nothing of it is hidden). */
  offscreen?: boolean;
}

// Drawn once for what it shows: against the page's clock only the "Seen" age
// follows a status read, and a fixed instant that moves redraws no more than
// the fields.
export const FindingItem = memo(function FindingItem({ finding, now, locale, offscreen }: FindingItemProps) {
  return (
    <li className="lk-finding" data-offscreen={offscreen ? 'true' : undefined}>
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
});
