export interface UnbrokenRowProps {
  label: string;
}

const bars = Array.from({ length: 48 }, (_unused, index) => index);

/** The picture of nothing missing: 48 evenly spaced marks. */
export function UnbrokenRow({ label }: UnbrokenRowProps) {
  return (
    <svg className="lk-art" viewBox="0 0 480 96" role="img" aria-label={label} focusable="false">
      {bars.map((index) => (
        <rect key={index} x={10 * index + 2} y={32} width={4} height={32} rx={1} fill="currentColor" />
      ))}
    </svg>
  );
}
