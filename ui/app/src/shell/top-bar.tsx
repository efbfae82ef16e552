import { Wordmark } from './wordmark';

export interface TopBarProps {
  onRefresh?: () => void;
  reading: boolean;
}

// "Check now" is never disabled: a read while another runs is allowed.
export function TopBar({ onRefresh, reading }: TopBarProps) {
  return (
    <header className="lk-app__bar">
      <Wordmark />
      <div className="lk-app__actions">
        {onRefresh ? (
          <button
            type="button"
            className="lk-button lk-button--quiet"
            onClick={onRefresh}
            data-reading={reading ? 'true' : undefined}
            aria-busy={reading ? true : undefined}
          >
            {reading ? 'Reading…' : 'Check now'}
          </button>
        ) : null}
      </div>
    </header>
  );
}
