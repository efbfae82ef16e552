import type { ReactNode } from 'react';
import type { FindingsResponseBody, ScanProgressBody, StatusSnapshot } from '../contract/page-json';
import type { ErrorCode } from '../shared/endpoint-errors';
import type { Now } from '../shared/page-clock';
import type { Theme } from '../theme/theme';
import type { CopyHandoff } from '../areas/support/handoff-labels';
import { AboutView } from '../areas/about/about-view';
import { DetectionsView } from '../areas/detections/detections-view';
import { OverviewView } from '../areas/overview/overview-view';
import { PrivacyView } from '../areas/privacy/privacy-view';
import { ProtectionView } from '../areas/protection/protection-view';
import { DeliveryView } from '../areas/reporting/delivery-view';
import { HeldView } from '../areas/reporting/held-view';
import { LossView } from '../areas/reporting/loss-view';
import { ScanPanel } from '../areas/scanning/scan-panel';
import { SensorsView } from '../areas/monitoring/sensors-view';
import { SettingsView } from '../areas/settings/settings-view';
import { StatusView } from '../areas/support/status-view';
import { SupportView } from '../areas/support/support-view';

/** What the pane hands to the area views beside the snapshot. */
export interface PaneOptions {
  now: Now;
  locale: string;
  onNavigate: (id: string) => void;
  onRefresh?: () => void;
  reading: boolean;
  findings?: FindingsResponseBody;
  findingsFailure?: ErrorCode;
  scan?: ScanProgressBody;
  scanStartFailure?: ErrorCode;
  scanAsked?: boolean;
  controllable?: string;
  onStartScan?: (directory: boolean) => void;
  onCancelScan?: () => void;
  handoff?: CopyHandoff;
  theme: Theme;
  onThemeChange: (theme: Theme) => void;
}

export function renderArea(id: string, snapshot: StatusSnapshot, options: PaneOptions): ReactNode {
  const { now, locale } = options;
  switch (id) {
    case 'capabilities':
      return <ProtectionView snapshot={snapshot} now={now} locale={locale} />;
    case 'sensors':
      return <SensorsView snapshot={snapshot} now={now} locale={locale} />;
    case 'reporting':
      return (
        <>
          <DeliveryView snapshot={snapshot} now={now} locale={locale} />
          <HeldView snapshot={snapshot} locale={locale} />
          <LossView snapshot={snapshot} locale={locale} />
        </>
      );
    case 'privacy':
      return <PrivacyView snapshot={snapshot} locale={locale} />;
    case 'scanning':
      return (
        <ScanPanel
          scan={options.scan}
          controllable={options.controllable}
          onStartScan={options.onStartScan}
          onCancelScan={options.onCancelScan}
          startFailure={options.scanStartFailure}
          asked={options.scanAsked}
          locale={locale}
        />
      );
    case 'detection':
      return (
        <DetectionsView
          snapshot={snapshot}
          now={now}
          locale={locale}
          findings={options.findings}
          findingsFailure={options.findingsFailure}
        />
      );
    case 'settings':
      return <SettingsView theme={options.theme} onThemeChange={options.onThemeChange} />;
    case 'about':
      return <AboutView snapshot={snapshot} />;
    case 'support':
      return (
        <>
          <StatusView snapshot={snapshot} now={now} locale={locale} />
          <SupportView snapshot={snapshot} handoff={options.handoff} />
        </>
      );
    default:
      // Overview, and the capability areas that have no view of their own.
      return (
        <OverviewView
          snapshot={snapshot}
          now={now}
          locale={locale}
          onNavigate={options.onNavigate}
          onRefresh={options.onRefresh}
          reading={options.reading}
        />
      );
  }
}
