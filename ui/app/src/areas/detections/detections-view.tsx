import { memo } from 'react';
import type { FindingsResponseBody, StatusSnapshot } from '../../contract/page-json';
import type { ErrorCode } from '../../shared/endpoint-errors';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import type { Now } from '../../shared/page-clock';
import { RelativeTime } from '../../shared/relative-time';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { Unavailable } from '../../shared/unavailable';
import {
  activationTexts,
  contradictionNotes,
  detectionPosture,
  detectionReason,
  postureTexts,
  responseActive,
} from './detection-posture';
import { FindingsList } from './findings-list';

export interface DetectionsViewProps {
  snapshot: StatusSnapshot;
  now: Now;
  locale?: string;
  findings?: FindingsResponseBody;
  /** Why the findings read failed, while no answer is held. */
  findingsFailure?: ErrorCode;
}

const present = <T,>(value: T | null | undefined): value is T => value !== undefined && value !== null;

// Drawn again only for a new snapshot or findings answer: a read that brings
// the same snapshot, or only moves the reading flag, leaves it alone.
export const DetectionsView = memo(function DetectionsView({
  snapshot,
  now,
  locale,
  findings,
  findingsFailure,
}: DetectionsViewProps) {
  const posture = detectionPosture(snapshot);
  const { counts, undecided, explainFromCapability } = posture;
  const matches = counts?.matches ?? 0;
  const findingCount = counts?.findings ?? 0;
  const reason = explainFromCapability ? detectionReason(snapshot.capabilities) : undefined;

  return (
    <Section title="Detections" level={2}>
      <p className="lk-headline">
        <StatusMark status={posture.status} label={posture.label} />
        {' — '}
        {postureTexts[posture.posture].text}
      </p>
      {counts !== undefined ? (
        <>
          <p className="lk-note">{activationTexts[posture.activated]}</p>
          <FieldList>
            <Field label="Generation in force">
              {present(counts.generation) ? (
                <AgentText value={counts.generation} kind="generation" />
              ) : (
                <Unavailable because="none activated" />
              )}
            </Field>
            {present(counts.generation) ? (
              <Field label="Activated">
                {present(counts.activated_at) ? (
                  <RelativeTime at={counts.activated_at} now={now} locale={locale} />
                ) : (
                  <Unavailable because="activation time not reported" />
                )}
              </Field>
            ) : null}
          </FieldList>
          {!present(counts.generation) && present(counts.activated_at) ? (
            <p className="lk-note lk-note--attention">
              <StatusMark status="attention" label="Unnamed generation" />
              {' — '}
              {
                'Your computer reported an activation time and no generation. One of those is wrong, and a time shown beside nothing would look like it belonged to something.'
              }
            </p>
          ) : null}
          {posture.activated !== 'rules-only' ? (
            <FieldList>
              <Field label="Indicators loaded">
                <Count value={counts.indicators_loaded} locale={locale} />
              </Field>
              <Field label="Events matched">
                <Count value={counts.matches} locale={locale} />
              </Field>
              <Field label="Strong enough to act on">
                <Count value={counts.matches_actionable} locale={locale} />
                {' of '}
                <Count value={counts.matches} locale={locale} />
              </Field>
            </FieldList>
          ) : null}
          {present(counts.rules_loaded) ? (
            <FieldList>
              <Field label="Rules loaded">
                <Count value={counts.rules_loaded} locale={locale} />
              </Field>
              <Field label="Findings this generation produced">
                <Count value={findingCount} locale={locale} />
              </Field>
              <Field label="Could not conclude">
                <Count value={counts.rules_undecided ?? 0} locale={locale} />
              </Field>
            </FieldList>
          ) : null}
        </>
      ) : null}
      {explainFromCapability && reason !== undefined ? (
        <p className="lk-note">
          {'Your computer’s reason: '}
          <AgentText value={reason} kind="capability reason" />
        </p>
      ) : null}
      {explainFromCapability && reason === undefined ? (
        <p className="lk-note">
          {
            'Your computer gave no reason. A count cannot say whether content is missing because none was configured or because a signature was refused, so this needs looking at on the endpoint.'
          }
        </p>
      ) : null}
      {posture.contradiction !== undefined ? (
        <p className="lk-note">{contradictionNotes[posture.contradiction]}</p>
      ) : null}
      {undecided !== undefined && undecided > 0 ? (
        <p className="lk-note">
          <Count value={undecided} locale={locale} />
          {' rule ' +
            (undecided === 1 ? 'evaluation' : 'evaluations') +
            ' could not conclude — a rule could not read a field it needed, or ran out of budget. Those are neither findings nor clean passes, and a generation that increasingly cannot conclude looks exactly like a quiet computer.'}
        </p>
      ) : null}
      {counts !== undefined && (matches > 0 || findingCount > 0) ? (
        <p className="lk-note">
          {'A match means an event carried a value an indicator lists. That is a lead, not a verdict and not an infection.'}
        </p>
      ) : null}
      {counts !== undefined && !responseActive(snapshot.capabilities) ? (
        <p className="lk-note">
          {
            'Nothing on your computer responds to a match: it is observation only, and the "strong enough to act on" count measures what a response would have been permitted against, not what one did.'
          }
        </p>
      ) : null}
      {counts !== undefined ? (
        <FindingsList findings={findings} failure={findingsFailure} now={now} locale={locale} />
      ) : null}
    </Section>
  );
});
