import type { StatusSnapshot } from '../../contract/page-json';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { fetchOutcomeLabel } from '../../shared/labels';
import { RelativeTime, type RelativeTimeProps } from '../../shared/relative-time';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';

export interface ContentLookSectionProps {
  snapshot: StatusSnapshot;
  now: RelativeTimeProps['now'];
  locale?: string;
}

export function ContentLookSection({ snapshot, now, locale }: ContentLookSectionProps) {
  const content = snapshot.content;
  if (content === undefined || content === null) return null;
  const outcome = content.last_outcome;
  const result = outcome === undefined || outcome === null ? undefined : fetchOutcomeLabel(outcome);
  return (
    <Section title="Looking for new content" level={3}>
      <FieldList>
        <Field label="Last look began">
          <RelativeTime at={content.last_attempt_started_at} now={now} locale={locale} />
        </Field>
        <Field label="and ended">
          <RelativeTime at={content.last_attempt_finished_at} now={now} locale={locale} />
        </Field>
        {result ? (
          <Field label="Result" rawValue={result.raw}>
            <StatusMark status={result.status} label={result.label} />
          </Field>
        ) : null}
      </FieldList>
    </Section>
  );
}
