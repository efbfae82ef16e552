// The line icon of each area, and of the overview's glance tiles.
import {
  Activity,
  Archive,
  CircleAlert,
  Database,
  Funnel,
  Info,
  LayoutDashboard,
  LifeBuoy,
  Radio,
  ScanSearch,
  Send,
  Settings,
  ShieldCheck,
  Siren,
  Upload,
  type LucideIcon,
} from 'lucide-react';

export const areaIcons = {
  overview: LayoutDashboard,
  capabilities: ShieldCheck,
  sensors: Radio,
  reporting: Send,
  privacy: Funnel,
  support: LifeBuoy,
  scanning: ScanSearch,
  detections: Activity,
  quarantine: Archive,
  response: Siren,
  settings: Settings,
  about: Info,
  delivery: Upload,
  buffering: Database,
  gaps: CircleAlert,
} as const satisfies Record<string, LucideIcon>;

export type AreaIconKey = keyof typeof areaIcons;
