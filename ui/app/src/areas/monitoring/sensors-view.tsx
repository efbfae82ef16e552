import type { IdentityStatus, MaybeWithout, NetworkStatus, StatusSnapshot } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { Count } from '../../shared/count';
import { Field } from '../../shared/field';
import { FieldList } from '../../shared/field-list';
import { RelativeTime, type RelativeTimeProps } from '../../shared/relative-time';
import { Section } from '../../shared/section';
import { StatusMark } from '../../shared/status-mark';

export interface SensorsViewProps {
  /** Without `identity` or `network`, their figures show as Unavailable. */
  snapshot: MaybeWithout<StatusSnapshot, 'identity' | 'network'>;
  now: RelativeTimeProps['now'];
  locale?: string;
}

const processGraph: readonly [string, keyof IdentityStatus][] = [
  ['Parent links resolved', 'parents_resolved'],
  ['PIDs reused without an observed exit', 'pid_reused'],
  ['Events with no observed start', 'orphaned'],
  ['Reconstructed from startup enumeration', 'snapshots'],
  ['Could not be identified at startup', 'snapshot_unavailable'],
  ['Identity corrections sent', 'corrections_emitted'],
];

const flowsBeforeAttribution: readonly [string, keyof NetworkStatus][] = [
  ['Flow events normalized', 'flows_observed'],
  ['Found already established', 'flows_snapshot'],
  ['Ends observed', 'flows_ended'],
  ['Closed by five-tuple reuse', 'flows_tuple_reused'],
];

const flowsAfterAttribution: readonly [string, keyof NetworkStatus][] = [
  ['…resolved to a real process identity', 'flows_attribution_resolved'],
  ['…left provisional, the PID had been reused', 'flows_attribution_stale'],
  ['…left provisional, the owner was not known yet', 'flows_attribution_unknown'],
  ['Provider records not decoded', 'records_undecoded'],
  ['Refused: no capture covers their address family', 'flows_unqualified'],
  ['Unreadable: the decoder read wrong offsets', 'flows_undecodable'],
];

// Sensor names come from the endpoint and may repeat, so keys carry the position.
const sensorKey = (name: string, position: number) => `${name}\u0000${position}`;

export function SensorsView({ snapshot, now, locale }: SensorsViewProps) {
  const sensors = snapshot.sensors;
  if (sensors.length === 0) {
    return (
      <Section title="Sensors" level={2}>
        <p className="lk-headline">This build reports no sensors.</p>
      </Section>
    );
  }
  const { identity, network } = snapshot;
  const withReason = sensors
    .map((sensor, position) => ({ sensor, position }))
    .filter(({ sensor }) => sensor.reason !== undefined && sensor.reason !== null);

  return (
    <Section title="Sensors" level={2}>
      {sensors.map((sensor, position) => (
        <Section key={sensorKey(sensor.sensor, position)} title={sensor.sensor} titleFromAgent level={3}>
          <FieldList>
            <Field label="Collecting" rawValue={sensor.sensor}>
              <StatusMark
                status={sensor.collecting ? 'active' : 'inactive'}
                label={sensor.collecting ? 'Collecting' : 'Not collecting'}
                reason={sensor.reason ?? undefined}
              />
            </Field>
            <Field label="Events observed">
              <Count value={sensor.events_observed} locale={locale} />
            </Field>
            <Field label="Lost before we saw them">
              <Count value={sensor.native_dropped} locale={locale} />
            </Field>
            <Field label="Not decoded by this build">
              <Count value={sensor.records_undecoded} locale={locale} />
            </Field>
            <Field label="Refused at the boundary">
              <Count value={sensor.records_refused} locale={locale} />
            </Field>
            <Field label="Last event">
              <RelativeTime at={sensor.last_event_at} now={now} locale={locale} />
            </Field>
          </FieldList>
        </Section>
      ))}

      <Section title="Process graph" level={3}>
        <p className="lk-note">
          Every number here is an inference rather than an observation. A tree whose parent links were mostly
          reconstructed is not the same evidence as one whose links were all observed, and the two look identical in
          the events themselves.
        </p>
        <FieldList>
          {processGraph.map(([label, key]) => (
            <Field key={key} label={label}>
              <Count value={identity?.[key]} locale={locale} />
            </Field>
          ))}
        </FieldList>
      </Section>

      <Section title="Flow table" level={3}>
        <p className="lk-note">
          The counterpart to the process graph, and separate from it for the same reason: these are inferences about
          flows rather than observations of them. Reported as three numbers rather than one, because one number would
          be three different claims — a flow your computer watched open, a flow it found already established, and a
          flow closed because something else took its five-tuple are not the same evidence.
        </p>
        <FieldList>
          {flowsBeforeAttribution.map(([label, key]) => (
            <Field key={key} label={label}>
              <Count value={network?.[key]} locale={locale} />
            </Field>
          ))}
          <Field label="Attributed to a process">
            <Count value={network?.flows_attributed} locale={locale} />
            {' of '}
            <Count value={network?.flows_observed} locale={locale} />
          </Field>
          {flowsAfterAttribution.map(([label, key]) => (
            <Field key={key} label={label}>
              <Count value={network?.[key]} locale={locale} />
            </Field>
          ))}
        </FieldList>
        {(network?.flows_unqualified ?? 0) > 0 ? (
          <p className="lk-note lk-note--attention">
            <StatusMark status="attention" label="A coverage gap" />
            {' — '}
            Flows were refused because no capture in this build covers their address family. Your computer is not
            observing that traffic at all.
          </p>
        ) : null}
        {(network?.flows_undecodable ?? 0) > 0 ? (
          <p className="lk-note lk-note--attention">
            <StatusMark status="attention" label="Records could not be read" />{' '}
            Flow records arrived and could not be decoded, which means the decoder is reading wrong offsets rather than
            the endpoint being quiet.
          </p>
        ) : null}
        <p className="lk-note">
          Attribution is reported against the total rather than alone, because the shortfall is structural rather than
          a fault. A connection attempt carries no owner field at all, so those events are unattributed on a perfectly
          healthy computer, and a bare percentage here would read as a sensor missing things it never had.
        </p>
        <p className="lk-note">
          A resolved attribution carries the process record’s own quality: observed if your computer watched that
          process start, reconstructed if the startup enumeration found it already running. A flow attributed to a
          reconstruction is exactly as reconstructed as the process is.
        </p>
        <p className="lk-note">
          {'The rest stay '}
          <strong>provisional</strong>
          {
            ' — boot and process ID with no creation time, joining events about that PID within its lifetime and no further, and not an identity anything may act on. They are counted apart because they mean different things. A reused PID means the owner this flow points at cannot be the owner, and your computer declined to give a confidently wrong answer. Not known '
          }
          <em>yet</em>
          {
            ' is a race rather than a gap: the process and network sensors flush their buffers independently, so a flow can be normalized before its owner’s start event arrives. On a computer full of short-lived processes a low attribution rate is that, not a fault.'
          }
        </p>
        <p className="lk-note">
          Most records the network provider emits are not flow lifecycle events, so the undecoded number is normally
          large and is not by itself a fault. The ratio is the signal: a decoder that stopped understanding its provider
          shows up as that number climbing while the first stays still.
        </p>
      </Section>

      {withReason.length > 0 ? (
        <FieldList>
          {withReason.map(({ sensor, position }) => (
            <Field key={sensorKey(sensor.sensor, position)} label={sensor.sensor} labelFromAgent>
              <AgentText value={sensor.reason ?? ''} kind="sensor reason" />
            </Field>
          ))}
        </FieldList>
      ) : null}
    </Section>
  );
}
