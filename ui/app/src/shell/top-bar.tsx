import { Wordmark } from './wordmark';

export interface TopBarProps {
  onRefresh?: () => void;
  reading: boolean;
}

const idleLabel = 'Check now';
const readingLabel = 'Reading…';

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
            {reading ? readingLabel : idleLabel}
            {/* At the bar's end, a button as wide as the text of the moment
                would move its left edge at every read; this keeps it as wide
                as the wider text. The text itself stays the button's own, so
                its accessible name follows it as before. */}
            <span className="lk-button__widths" aria-hidden="true">
              <span>{idleLabel}</span>
              <span>{readingLabel}</span>
            </span>
          </button>
        ) : null}
      </div>
    </header>
  );
}
