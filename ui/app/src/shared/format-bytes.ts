const KiB = 1024;
const MiB = 1024 * KiB;
const GiB = 1024 * MiB;

// 1024-based, one decimal that is truncated, never rounded up into the next
// whole number; nothing above GiB.
export function formatBytes(bytes: number): string {
  for (const [size, unit] of [
    [GiB, 'GiB'],
    [MiB, 'MiB'],
    [KiB, 'KiB'],
  ] as const) {
    if (bytes >= size) {
      // The remainder is below 2^30, so remainder * 10 is exact and the floor
      // gives the true truncated tenth even for counters near 2^53.
      const whole = Math.floor(bytes / size);
      const tenth = Math.floor(((bytes - whole * size) * 10) / size);
      return `${whole}.${tenth} ${unit}`;
    }
  }
  return `${bytes} B`;
}
