// Placeholder until the Scanning panel lands: the heading only.
import type { ScanProgressBody } from '../../contract/page-json';
import { Section } from '../../shared/section';

export interface ScanPanelProps {
  scan?: ScanProgressBody;
  controllable?: string;
  onStartScan?: (directory: boolean) => void;
  onCancelScan?: () => void;
  locale?: string;
}

export function ScanPanel(_props: ScanPanelProps) {
  return <Section title="Scanning" level={2} />;
}
