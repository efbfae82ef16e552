import { memo, type ReactNode } from 'react';
import type { FindingsResponseBody } from '../../contract/page-json';
import { errorTextOf, type ErrorCode } from '../../shared/endpoint-errors';
import { Count } from '../../shared/count';
import type { Now } from '../../shared/page-clock';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { FindingDays } from './finding-days';

export interface FindingsListProps {
  findings?: FindingsResponseBody;
  /** Why the last findings read failed, while no answer is held. */
  failure?: ErrorCode;
  now: Now;
  locale?: string;
}

function listBody({ findings, failure, now, locale }: FindingsListProps): ReactNode {
  if (findings === undefined) {
    if (failure !== undefined) {
      return (
        <p className="lk-note lk-note--attention">
          <StatusMark status="attention" label="This list could not be read" />
          {' — '}
          {errorTextOf(failure).meaning}
          {' It is asked for again the next time this area is opened.'}
        </p>
      );
    }
    return (
      <p className="lk-note">
        This list has not been read yet. It is asked for separately from the summary above, so a window that can show
        the counts may not yet have asked for the detail behind them.
      </p>
    );
  }
  const list = Array.isArray(findings.findings) ? findings.findings : [];
  if (list.length === 0) {
    return (
      <p className="lk-note">
        Nothing is being reported. That is what the loaded rules concluded — not a measurement of what is on your
        computer, since a rule nobody wrote cannot conclude anything. It also does not mean nothing was ever found:
        older findings are retired to make room, and this window cannot tell an empty record from a quiet one.
      </p>
    );
  }
  const omitted = typeof findings.omitted_by_limit === 'number' ? findings.omitted_by_limit : 0;
  return (
    <>
      <p className="lk-note">
        What this computer still holds. Older findings are retired to make room, so this is a record rather than a
        complete history, and a short list is not the same as a quiet computer.
      </p>
      <FindingDays list={list} now={now} locale={locale} />
      {omitted > 0 ? (
        <p className="lk-note lk-note--attention">
          <StatusMark status="attention" label="Not the whole list" />
          {' — '}
          <Count value={list.length} locale={locale} />
          {' shown of '}
          <Count value={list.length + omitted} locale={locale} />
          {'. '}
          <Count value={omitted} locale={locale} />
          {' were not sent, because the answer is bounded. A shorter list is not a quieter computer.'}
        </p>
      ) : null}
    </>
  );
}

// The answer does not change while the page lives, so the list is drawn
// again only for a new locale or a fixed instant that moved.
export const FindingsList = memo(function FindingsList(props: FindingsListProps) {
  return (
    <Section title="What has been found" level={3}>
      {listBody(props)}
    </Section>
  );
});
