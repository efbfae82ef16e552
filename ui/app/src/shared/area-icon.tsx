import { areaIcons, type AreaIconKey } from './area-icons';

export interface AreaIconProps {
  name: AreaIconKey;
  size?: number;
}

export function AreaIcon({ name, size = 18 }: AreaIconProps) {
  const Icon = areaIcons[name];
  return <Icon className="lk-area-icon" size={size} strokeWidth={1.75} aria-hidden="true" focusable="false" />;
}
