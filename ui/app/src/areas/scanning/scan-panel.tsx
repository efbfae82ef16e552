import type { ScanProgressBody } from '../../contract/page-json';
import type { ErrorCode } from '../../shared/endpoint-errors';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { Unavailable } from '../../shared/unavailable';
import {
  jobMark,
  refusalCauseText,
  refusalsOf,
  scanUnavailableText,
  startFailureText,
  waitingJobMark,
  type JobMark,
} from './scan-labels';

export interface ScanPanelProps {
  scan?: ScanProgressBody;
  controllable?: string;
  onStartScan?: (directory: boolean) => void;
  onCancelScan?: () => void;
  /** Why the last start did not begin a job. */
  startFailure?: ErrorCode;
  /** Whether a scan has been asked for in this window (a start was sent). */
  asked?: boolean;
  locale?: string;
}

/** The job the panel shows: its mark (none for a state it cannot read) and its record, if one came. */
interface ShownJob {
  mark?: JobMark;
  scan?: ScanProgressBody;
}

// Once a scan has been asked for, the panel never says that none was: a job
// not heard from yet (its start out, or accepted and not yet read) waits to
// start, and a record whose state it cannot read is still shown.
function shownJob(
  scan: ScanProgressBody | undefined,
  asked: boolean,
  startFailure: ErrorCode | undefined,
): ShownJob | undefined {
  const mark = jobMark(scan);
  if (scan === undefined) return asked && startFailure === undefined ? { mark: waitingJobMark } : undefined;
  return mark !== undefined || asked ? { mark, scan } : undefined;
}

export function ScanPanel({
  scan,
  controllable,
  onStartScan,
  onCancelScan,
  startFailure,
  asked = false,
  locale,
}: ScanPanelProps) {
  if (controllable !== 'ok') {
    return (
      <Section title="Scanning" level={2}>
        <p className="lk-note">{scanUnavailableText(controllable)}</p>
      </Section>
    );
  }
  const job = shownJob(scan, asked, startFailure);
  const refusals = job?.scan === undefined ? [] : refusalsOf(job.scan);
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
          {startFailureText(startFailure)}
        </p>
      ) : null}
      {job === undefined ? (
        startFailure !== undefined ? null : (
          <p className="lk-note">
            {'No scan has been asked for in this window. That is not a statement about what is on your computer.'}
          </p>
        )
      ) : (
        <>
          <FieldList>
            <Field label="Job">
              {job.mark === undefined ? <Unavailable /> : <StatusMark status={job.mark.status} label={job.mark.label} />}
            </Field>
            <Field label="Examined">
              <Count value={job.scan?.examined} locale={locale} />
            </Field>
            <Field label="Findings recorded">
              <Count value={job.scan?.findings} locale={locale} />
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
