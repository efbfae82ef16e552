import type { MaybeWithout, StatusSnapshot } from '../../contract/page-json';
import { ByteCount } from '../../shared/byte-count';
import { Count } from '../../shared/count';
import { Duration } from '../../shared/duration';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { queueLevelLabel } from '../../shared/labels';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';
import { heldNotes } from './reporting-notes';

export interface HeldViewProps {
  /** Without `store`, every store value shows as Unavailable. */
  snapshot: MaybeWithout<StatusSnapshot, 'store'>;
  locale?: string;
}

export function HeldView({ snapshot, locale }: HeldViewProps) {
  const { queue, spool, store } = snapshot;
  const recovery = spool.last_recovery ?? undefined;
  const notes = heldNotes(spool, store);
  const level = queueLevelLabel(queue.level);
  return (
    <Section title="Held on your computer" level={2}>
      <Section title="In-memory queue" level={3}>
        <FieldList>
          <Field label="Pressure" rawValue={level.raw}>
            <StatusMark status={level.status} label={level.label} />
          </Field>
          <Field label="Records held">
            <Count value={queue.depth_records} locale={locale} />
          </Field>
          <Field label="Bytes held">
            <ByteCount value={queue.depth_bytes} />
          </Field>
          <Field label="Oldest record">
            <Duration seconds={queue.oldest_age_seconds} />
          </Field>
          <Field label="Records shed">
            <Count value={queue.shed_records} locale={locale} />
          </Field>
        </FieldList>
      </Section>

      <Section title="Held on disk" level={3}>
        <FieldList>
          <Field label="Records held">
            <Count value={spool.records} locale={locale} />
          </Field>
          <Field label="Bytes held">
            <ByteCount value={spool.bytes} />
          </Field>
          <Field label="Quota">
            <ByteCount value={spool.quota_bytes} />
          </Field>
          <Field label="Reserve left for a critical record">
            <ByteCount value={spool.reserve_remaining_bytes} />
          </Field>
          <Field label="Oldest record">
            <Duration seconds={spool.oldest_age_seconds} />
          </Field>
          <Field label="Shed, expired or refused">
            <Count value={spool.lost} locale={locale} />
          </Field>
          <Field label="Appends that failed outright">
            <Count value={spool.append_errors} locale={locale} />
          </Field>
        </FieldList>
        {notes.appendErrors ? (
          <p className="lk-note lk-note--attention">
            <StatusMark status="attention" label="Observations are being dropped" />
            {' — '}
            A write that fails is not the limits doing their job — it is this computer unable to keep a record it was
            given. No other number here would reveal it.
          </p>
        ) : null}
      </Section>

      {recovery ? (
        <Section title="Last recovery" level={3}>
          <p className="lk-note">
            Recovery is the one moment this store can lose records without anyone doing anything, so each way it can
            happen is counted separately.
          </p>
          <FieldList>
            <Field label="Frames recovered">
              <Count value={recovery.frames_recovered} locale={locale} />
            </Field>
            <Field label="Bytes discarded from a torn tail">
              <ByteCount value={recovery.bytes_discarded} />
            </Field>
            <Field label="Aged out while your computer was off">
              <Count value={recovery.records_expired} locale={locale} />
            </Field>
            <Field label="Shed at open, over quota">
              <Count value={recovery.records_shed} locale={locale} />
            </Field>
            <Field label="Held for a different destination">
              <Count value={recovery.frames_foreign_route} locale={locale} />
            </Field>
          </FieldList>
          {notes.foreignRoute ? (
            <p className="lk-note">
              The delivery configuration changed while a backlog was held. Those records are kept, not sent: data
              collected under one destination is not silently redirected to another.
            </p>
          ) : null}
        </Section>
      ) : null}

      <Section title="Durable local store" level={3}>
        <FieldList>
          <Field label="Records retained">
            <Count value={store?.records} locale={locale} />
          </Field>
          <Field label="Bytes retained">
            <ByteCount value={store?.bytes} />
          </Field>
          <Field label="Evicted this run">
            <Count value={store?.records_evicted} locale={locale} />
          </Field>
          <Field label="Could not be kept">
            <Count value={store?.commit_errors} locale={locale} />
          </Field>
        </FieldList>
        {notes.commitErrors ? (
          <p className="lk-note lk-note--attention">
            <StatusMark status="attention" label="A hole in local history" />
            {' — '}
            Records reached the store and could not be written. They were not uploaded either, so nothing else here
            would reveal them.
          </p>
        ) : null}
        <Section title="Dropped at the last open" level={4}>
          <FieldList>
            <Field label="Past the retention window">
              <Count value={store?.expired_on_open} locale={locale} />
            </Field>
            <Field label="Over quota">
              <Count value={store?.evicted_on_open} locale={locale} />
            </Field>
            <Field label="Discarded from a damaged tail">
              <ByteCount value={store?.bytes_discarded_on_open} />
            </Field>
          </FieldList>
        </Section>
      </Section>
    </Section>
  );
}
