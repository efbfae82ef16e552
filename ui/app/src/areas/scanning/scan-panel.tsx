import type { ScanProgressBody } from '../../contract/page-json';
import { errorTextOf, type ErrorCode } from '../../shared/endpoint-errors';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { jobMark, refusalCauseText, refusalsOf, scanUnavailableText } from './scan-labels';

export interface ScanPanelProps {
  scan?: ScanProgressBody;
  controllable?: string;
  onStartScan?: (directory: boolean) => void;
  onCancelScan?: () => void;
  /** Why the last start did not begin a job. */
  startFailure?: ErrorCode;
  locale?: string;
}

export function ScanPanel({ scan, controllable, onStartScan, onCancelScan, startFailure, locale }: ScanPanelProps) {
  if (controllable !== 'ok') {
    return (
      <Section title="Scanning" level={2}>
        <p className="lk-note">{scanUnavailableText(controllable)}</p>
      </Section>
    );
  }
  const mark = jobMark(scan);
  const refusals = scan === undefined ? [] : refusalsOf(scan);
  return (
    <Section title="Scanning" level={2}>
      <p className="lk-note">
        {
          'Larkspire examines a file you choose and reports what it looked at. It is examined by a Larkspire service, not by this window, and this window never opens the file itself.'
        }
      </p>
      {onStartScan !== undefined ? (
        <p className="lk-scan-actions">
          <button type="button" className="lk-button" onClick={() => onStartScan(false)}>
            Scan a file
          </button>{' '}
          <button type="button" className="lk-button" onClick={() => onStartScan(true)}>
            Scan a folder
          </button>
        </p>
      ) : null}
      {startFailure !== undefined ? (
        <p className="lk-note lk-note--attention">
          <StatusMark status="attention" label="The scan did not start" />
          {' — '}
          {errorTextOf(startFailure).meaning}
        </p>
      ) : null}
      {scan === undefined || mark === undefined ? (
        startFailure !== undefined ? null : (
          <p className="lk-note">
            {'No scan has been asked for in this window. That is not a statement about what is on your computer.'}
          </p>
        )
      ) : (
        <>
          <FieldList>
            <Field label="Job">
              <StatusMark status={mark.status} label={mark.label} />
            </Field>
            <Field label="Examined">
              <Count value={scan.examined} locale={locale} />
            </Field>
            <Field label="Findings recorded">
              <Count value={scan.findings} locale={locale} />
            </Field>
          </FieldList>
          {refusals.length > 0 ? (
            <>
              <p className="lk-note">Some of it was not examined:</p>
              <ul className="lk-scan-refusals">
                {refusals.map((refusal, position) => {
                  const text = refusalCauseText(refusal.cause);
                  return (
                    <li key={`${String(refusal.cause)}\u0000${position}`}>
                      <Count value={refusal.count} locale={locale} />
                      {' — '}
                      {text ?? <AgentText value={String(refusal.cause)} kind="refusal cause" />}
                    </li>
                  );
                })}
              </ul>
            </>
          ) : null}
          {onCancelScan !== undefined ? (
            <p>
              <button type="button" className="lk-button" onClick={() => onCancelScan()}>
                Ask it to stop
              </button>
            </p>
          ) : null}
        </>
      )}
    </Section>
  );
}
