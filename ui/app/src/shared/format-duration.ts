// Days, hours and minutes; seconds only below a day.
export function formatDuration(seconds: number): string {
  const whole = Math.floor(seconds);
  const days = Math.floor(whole / 86400);
  const hours = Math.floor((whole % 86400) / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  const parts: string[] = [];
  if (days > 0) parts.push(`${days}d`);
  if (hours > 0) parts.push(`${hours}h`);
  if (minutes > 0) parts.push(`${minutes}m`);
  if (rest > 0 && days === 0) parts.push(`${rest}s`);
  // Zero, and a fraction of a second, have no part of their own.
  return parts.length > 0 ? parts.join(' ') : '0s';
}
