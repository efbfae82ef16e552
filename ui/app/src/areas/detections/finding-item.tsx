import type { Finding } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { RelativeTime } from '../../shared/relative-time';
import { StatusMark } from '../../shared/status-mark';
import { severityStatus, stepOutcomeMark } from './detection-posture';

export interface FindingItemProps {
  finding: Finding;
  now: Date | number;
  locale?: string;
}

const nonEmpty = <T,>(list: readonly T[] | null | undefined): list is readonly T[] =>
  Array.isArray(list) && list.length > 0;

export function FindingItem({ finding, now, locale }: FindingItemProps) {
  return (
    <li className="lk-finding">
      <p className="lk-finding__head">
        <StatusMark status={severityStatus(finding.severity)} label={String(finding.severity)} />
        {' — '}
        <AgentText value={finding.finding_code} kind="finding code" />
      </p>
      <FieldList>
        <Field label="Seen">
          <RelativeTime at={finding.observed_at} now={now} locale={locale} />
        </Field>
        <Field label="Rule">
          <AgentText value={finding.rule_id} kind="rule identifier" />
        </Field>
        <Field label="Confidence">{String(finding.confidence)}</Field>
      </FieldList>
      {nonEmpty(finding.explanation) ? (
        <>
          <p className="lk-note">What the rule looked at:</p>
          <ul className="lk-finding__steps">
            {finding.explanation.map((step, position) => {
              const mark = stepOutcomeMark(step.outcome);
              return (
                <li key={position}>
                  <StatusMark status={mark.status} label={mark.label} />
                  {' — '}
                  {step.field === undefined || step.field === null ? (
                    <AgentText value={step.operator} kind="operator" />
                  ) : (
                    <>
                      <AgentText value={step.field} kind="field path" />{' '}
                      <AgentText value={step.operator} kind="operator" />
                    </>
                  )}
                </li>
              );
            })}
          </ul>
        </>
      ) : null}
      {nonEmpty(finding.attack) ? (
        <>
          <p className="lk-note">Related technique, for reference only — this is background, not a verdict:</p>
          <ul className="lk-finding__attack">
            {finding.attack.map((mapping, position) => (
              <li key={`${mapping.technique_id}\u0000${mapping.tactic}\u0000${position}`}>
                <AgentText value={mapping.technique_id} kind="technique id" />
                {' — '}
                <AgentText value={mapping.technique_name} kind="technique name" />
                {' · '}
                <AgentText value={mapping.tactic} kind="tactic" />
                {' · '}
                <AgentText value={mapping.confidence} kind="mapping confidence" />
                {' · ATT&CK '}
                <AgentText value={mapping.attack_release} kind="ATT&CK release" />
              </li>
            ))}
          </ul>
        </>
      ) : null}
    </li>
  );
}
