import type { StatusSnapshot } from '../../contract/page-json';
import { AreaIcon } from '../../shared/area-icon';
import { areaList } from '../../shared/area-list';
import { StatusMark } from '../../shared/status-mark';
import { tileLine } from './tile-line';

export interface GlanceTilesProps {
  snapshot: StatusSnapshot;
  onNavigate?: (id: string) => void;
}

export function GlanceTiles({ snapshot, onNavigate }: GlanceTilesProps) {
  const areas = areaList(snapshot).filter((area) => area.id !== 'overview' && area.group !== 'utility');
  return (
    <ul className="lk-glance">
      {areas.map((area) => {
        const { line, status } = tileLine(area, snapshot);
        return (
          <li key={area.id}>
            <button
              type="button"
              className="lk-tile"
              data-unavailable={area.unavailable !== undefined ? 'true' : undefined}
              onClick={onNavigate ? () => onNavigate(area.id) : undefined}
            >
              <AreaIcon name={area.icon} />
              <span className="lk-tile__name">{area.label}</span>
              <span className="lk-tile__line">{status ? <StatusMark status={status} label={line} /> : line}</span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
