export interface UnavailableProps {
  because?: string;
}

// A missing value: never shown as zero or as an empty cell.
export function Unavailable({ because }: UnavailableProps) {
  return (
    <span className="lk-unavailable" data-unavailable="true">
      <span className="lk-unavailable__text">Unavailable</span>
      {because ? <span className="lk-unavailable__because">{' — ' + because}</span> : null}
    </span>
  );
}
