import type { StatusSnapshot } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { destinationLabel, destinationLeaves } from '../../shared/labels';
import { RelativeTime, type RelativeTimeProps } from '../../shared/relative-time';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { deliveryNotes } from './reporting-notes';

export interface DeliveryViewProps {
  snapshot: StatusSnapshot;
  now: RelativeTimeProps['now'];
  locale?: string;
}

export function DeliveryView({ snapshot, now, locale }: DeliveryViewProps) {
  const delivery = snapshot.delivery;
  const notes = deliveryNotes(delivery);
  const destination = destinationLabel(delivery.destination);
  return (
    <Section title="Sent from your computer" level={2}>
      <p className="lk-headline">
        {destinationLeaves(delivery.destination)
          ? 'Telemetry is configured to leave your computer.'
          : 'Nothing leaves your computer.'}
      </p>
      <FieldList>
        <Field label="Destination" rawValue={destination.raw !== destination.label ? destination.raw : undefined}>
          <StatusMark status={notes.failing ? 'attention' : destination.status} label={destination.label} />
        </Field>
        <Field label="Profile">
          <AgentText value={delivery.profile} kind="profile name" />
        </Field>
        <Field label="Last attempt">
          <RelativeTime at={delivery.last_attempt_at} now={now} locale={locale} />
        </Field>
        <Field label="Last durable acknowledgment">
          <RelativeTime at={delivery.last_success_at} now={now} locale={locale} />
        </Field>
        <Field label="Batches offered">
          <Count value={delivery.batches_sent} locale={locale} />
        </Field>
        <Field label="Batches offered more than once">
          <Count value={delivery.batches_retried} locale={locale} />
        </Field>
        <Field label="Records durably accepted">
          <Count value={delivery.records_accepted} locale={locale} />
        </Field>
        <Field label="Records refused by the server">
          <Count value={delivery.records_rejected} locale={locale} />
        </Field>
        <Field label="Consecutive failures">
          <Count value={delivery.consecutive_failures} locale={locale} />
        </Field>
        <Field label="Unreadable acknowledgments">
          <Count value={delivery.malformed_acks} locale={locale} />
        </Field>
      </FieldList>
      {notes.failing ? (
        <p className="lk-note lk-note--attention">
          <StatusMark status="attention" label="Not arriving" />
          {' — the last '}
          <Count value={delivery.consecutive_failures} locale={locale} />
          {
            ' attempts in a row failed. A destination is configured and the records are not reaching it, which is a different state from having nowhere to send them and from sending nothing.'
          }
        </p>
      ) : null}
      {notes.stalled ? (
        <p className="lk-note lk-note--attention">
          <StatusMark status="attention" label="Stalled" />
          {' — '}
          <Count value={delivery.consecutive_acks_without_release} locale={locale} />
          {
            ' replies in a row accepted nothing. Your computer is being answered and none of what it sent is being kept, so the backlog here will not clear. '
          }
          <strong>Restarting does not fix this</strong>
          {': the state is held in what is still in flight and survives a restart, and a reinstall.'}
        </p>
      ) : null}
      <p className="lk-note">
        {'What the upload policy withheld before any of this was offered to a destination is on '}
        <strong>Privacy</strong>
        {
          '. It is counted there rather than here because "is the backlog moving" and "what was held back about me" are different questions, and only one of them is about delivery.'
        }
      </p>
      {notes.malformed ? (
        <p className="lk-note">
          A destination returning something an acknowledgment cannot be read from is not a transport failure — the
          bytes arrived. Nothing is released on one, so a stall here looks like an idle computer unless this number is
          read.
        </p>
      ) : null}
    </Section>
  );
}
