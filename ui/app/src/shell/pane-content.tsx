import type { CheckedState } from '../reading/reading-state';
import { UnavailableAreaView } from '../failure/unavailable-area-view';
import { UnreachableView } from '../failure/unreachable-view';
import { AgentText } from '../shared/agent-text';
import { StatusMark } from '../shared/status-mark';
import type { Area } from '../shared/area-list';
import { renderArea, type PaneOptions } from './render-area';

export interface PaneContentProps {
  state: CheckedState;
  area: Area;
  options: PaneOptions;
}

export function PaneContent({ state, area, options }: PaneContentProps) {
  if (state.kind === 'unreachable') return <UnreachableView reason={state.reason} detail={state.detail} />;
  if (area.unavailable !== undefined) return <UnavailableAreaView area={area} reason={area.unavailable} />;
  return (
    <>
      {area.state === 'degraded' ? (
        <p className="lk-note lk-note--attention">
          <StatusMark status="degraded" label="Working, but not fully" />
          {area.reason === undefined ? (
            ' — and the endpoint did not say why'
          ) : (
            <>
              {' — '}
              <AgentText value={area.reason} kind="capability reason" />
            </>
          )}
        </p>
      ) : null}
      {renderArea(area.id, state.snapshot, options)}
    </>
  );
}
