import type { MaybeWithout, StatusSnapshot } from '../../contract/page-json';
import { classifyCapabilities } from '../../shared/classify-capabilities';
import { destinationLeaves } from '../../shared/labels';
import { formatBytes } from '../../shared/format-bytes';
import { numberFormat } from '../../shared/locale';
import type { StatusWord } from '../../shared/status-mark';

export type TileStatus = StatusWord;

export interface TileLine {
  line: string;
  status?: TileStatus;
}

/** The parts of an area record that decide its tile line. */
export interface TileArea {
  id: string;
  badge?: string;
  unavailable?: string;
}

/** '{a} of {b} {what}' with plain digits: these numbers sit inside running text. */
export function ofText(a: number, b: number, what: string): string {
  return `${String(a)} of ${String(b)} ${what}`;
}

function capitalised(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

function reportingLine(snapshot: Pick<StatusSnapshot, 'loss' | 'spool' | 'delivery'>): TileLine {
  const loss = snapshot.loss ?? [];
  if (loss.length > 0) {
    const lower = loss.some((entry) => entry.lower_bound);
    const sum = loss.reduce((total, entry) => total + entry.count, 0);
    return { line: `${lower ? 'At least ' : ''}${numberFormat().format(sum)} records lost`, status: 'attention' };
  }
  if ((snapshot.spool.append_errors ?? 0) > 0) {
    return { line: `${formatBytes(snapshot.spool.bytes)} held on disk`, status: 'attention' };
  }
  if (snapshot.delivery.consecutive_failures > 0) {
    return { line: 'Configured, not arriving', status: 'attention' };
  }
  return {
    line: destinationLeaves(snapshot.delivery.destination)
      ? 'Leaving your computer'
      : 'Staying on your computer',
  };
}

function detectionLine({ detection }: MaybeWithout<StatusSnapshot, 'detection'>): TileLine {
  if (detection === undefined) return { line: 'No counters reported' };
  if (detection.indicators_loaded === 0) return { line: 'No indicators loaded', status: 'inactive' };
  const line = `${numberFormat().format(detection.indicators_loaded)} loaded · ${ofText(
    detection.matches_actionable,
    detection.matches,
    'matched are actionable',
  )}`;
  return detection.matches_actionable > 0 ? { line, status: 'attention' } : { line };
}

/** The line and status that a glance tile shows for one area; without `detection` its tile says so. */
export function tileLine(area: TileArea, snapshot: MaybeWithout<StatusSnapshot, 'detection'>): TileLine {
  if (area.unavailable !== undefined) {
    const badge = area.badge ?? '';
    return { line: capitalised(badge), status: badge === 'not built' ? 'unsupported' : 'degraded' };
  }
  switch (area.id) {
    case 'capabilities': {
      const { claimed, observing } = classifyCapabilities(snapshot.capabilities);
      const active = claimed.length + observing.length;
      const line = ofText(active, snapshot.capabilities.entries.length, 'active');
      return active === 0 ? { line, status: 'inactive' } : { line };
    }
    case 'sensors': {
      const all = snapshot.sensors.length;
      const collecting = snapshot.sensors.filter((sensor) => sensor.collecting).length;
      const line = ofText(collecting, all, 'collecting');
      if (collecting === all && all > 0) return { line };
      return { line, status: collecting === 0 ? 'inactive' : 'degraded' };
    }
    case 'reporting':
      return reportingLine(snapshot);
    case 'detection':
      return detectionLine(snapshot);
    case 'support':
      return { line: 'Copy this snapshot' };
    default:
      return { line: 'No summary — open it for detail' };
  }
}
