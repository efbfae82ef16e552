import { useId } from 'react';
import { AreaIcon } from '../shared/area-icon';
import { areaGroups, type Area } from '../shared/area-list';

export interface AreaNavProps {
  areas: readonly Area[];
  current: string;
  onChoose: (id: Area['id']) => void;
}

export function AreaNav({ areas, current, onChoose }: AreaNavProps) {
  const headingId = useId();
  return (
    <nav className="lk-nav" aria-labelledby={headingId}>
      <h2 id={headingId} className="lk-visually-hidden">
        Areas
      </h2>
      {areaGroups.map((group) => (
        <div key={group.key} className="lk-nav__group" data-group={group.key}>
          {group.label ? <p className="lk-nav__group-label">{group.label}</p> : null}
          <ul>
            {areas
              .filter((area) => area.group === group.key)
              .map((area) => {
                const unavailable = area.unavailable !== undefined;
                return (
                  <li key={area.id}>
                    <button
                      type="button"
                      className="lk-nav__item"
                      aria-current={area.id === current ? 'page' : undefined}
                      data-unavailable={unavailable ? 'true' : undefined}
                      onClick={() => onChoose(area.id)}
                    >
                      <AreaIcon name={area.icon} />
                      {area.label}
                      {unavailable ? <span className="lk-nav__badge">{area.badge}</span> : null}
                    </button>
                  </li>
                );
              })}
          </ul>
        </div>
      ))}
    </nav>
  );
}
