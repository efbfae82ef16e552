import type { Area } from '../shared/area-list';
import { AgentText } from '../shared/agent-text';
import { StatusMark } from '../shared/status-mark';
import { unavailableAreaStatus } from './unavailable-area-status';

export interface UnavailableAreaViewProps {
  area: Area;
  reason: string;
}

export function UnavailableAreaView({ area, reason }: UnavailableAreaViewProps) {
  const mark = unavailableAreaStatus(area.state);
  return (
    <section className="lk-section" aria-label={area.label}>
      <h2 className="lk-section__title">{area.label}</h2>
      <p className="lk-headline">
        <StatusMark status={mark.status} label={mark.label} />
      </p>
      <p className="lk-note">{area.reason === undefined ? reason : <AgentText value={area.reason} kind="reason" />}</p>
      <p className="lk-note">{mark.note}</p>
      {area.absent ? <p className="lk-note">{area.absent}</p> : null}
    </section>
  );
}
