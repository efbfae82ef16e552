import type { StatusSnapshot } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { RelativeTime, type RelativeTimeProps } from '../../shared/relative-time';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';

export interface PausedDownloadsSectionProps {
  snapshot: StatusSnapshot;
  now: RelativeTimeProps['now'];
  locale?: string;
}

export function PausedDownloadsSection({ snapshot, now, locale }: PausedDownloadsSectionProps) {
  const deferred = snapshot.content?.deferred ?? [];
  if (deferred.length === 0) return null;
  return (
    <Section title="Downloads this computer has paused" level={3}>
      <p className="lk-note">
        These were downloaded and thrown away several times, so Larkspire has stopped fetching them for now. It is
        still using the content it already has, and it will try again by itself.
      </p>
      <FieldList>
        {deferred.map((fetch, position) => (
          // The endpoint may list the same target and version twice.
          <Field key={`${fetch.target_id}\u0000${fetch.version}\u0000${position}`} label={fetch.target_id} labelFromAgent>
            <StatusMark status="degraded" label="paused" />
            {' — '}
            <Count value={fetch.failures} locale={locale} />
            {' discarded, the last '}
            <RelativeTime at={fetch.last_failure_at} now={now} locale={locale} />
            {'. Next attempt '}
            <RelativeTime at={fetch.next_attempt_at} now={now} locale={locale} />
            {'.'}
            {' Reason given: '}
            <AgentText value={fetch.reason} kind="discard reason" />
          </Field>
        ))}
      </FieldList>
    </Section>
  );
}
