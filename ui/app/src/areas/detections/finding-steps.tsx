import { memo } from 'react';
import type { ExplanationStep } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { StatusMark } from '../../shared/status-mark';
import { stepOutcomeMark } from './detection-posture';

export interface FindingStepsProps {
  explanation: readonly ExplanationStep[] | null | undefined;
}

// What the rule looked at; nothing for an absent or empty explanation.
export const FindingSteps = memo(function FindingSteps({ explanation }: FindingStepsProps) {
  if (!Array.isArray(explanation) || explanation.length === 0) return null;
  // Array.isArray narrows a readonly list to any[]; this name keeps its type.
  const steps: readonly ExplanationStep[] = explanation;
  return (
    <>
      <p className="lk-note">What the rule looked at:</p>
      <ul className="lk-finding__steps">
        {steps.map((step, position) => {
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
  );
});
