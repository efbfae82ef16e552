import { useEffect, useRef, useState } from 'react';
import type { FindingsResponseBody, ScanProgressBody } from '../contract/page-json';
import type { ErrorCode } from '../shared/endpoint-errors';
import type { CopyHandoff } from '../areas/support/handoff-labels';
import { announcementOf, contactAnnouncement, type AnnouncementKey } from '../reading/announcements';
import { applyContractCheck } from '../reading/contract-check';
import type { ReadingState } from '../reading/reading-state';
import { defaultLocale } from '../shared/locale';
import type { Now } from '../shared/page-clock';
import { applyTheme, readTheme, type Theme } from '../theme/theme';
import { AreaNav } from './area-nav';
import { areaList, findArea, type Area } from '../shared/area-list';
import { PaneContent } from './pane-content';
import { usePaneTabIndex } from './pane-tab-index';
import type { PaneOptions } from './render-area';
import { TopBar } from './top-bar';

export interface AppShellProps {
  state: ReadingState;
  /** The page's clock (or, in a test, a fixed instant) that the views' ages are measured against. */
  now: Now;
  handoff?: CopyHandoff;
  findings?: FindingsResponseBody;
  findingsFailure?: ErrorCode;
  scan?: ScanProgressBody;
  scanStartFailure?: ErrorCode;
  /** Whether a scan has been asked for in this window. */
  scanAsked?: boolean;
  controllable?: string;
  onStartScan?: (directory: boolean) => void;
  onCancelScan?: () => void;
  onAreaChange?: (id: string) => void;
  onRefresh?: () => void;
  reading: boolean;
}

export function AppShell(props: AppShellProps) {
  const { state, onAreaChange } = props;
  const [currentId, setCurrentId] = useState<string>('overview');
  const [theme, setTheme] = useState<Theme>(() => readTheme());
  const [announcement, setAnnouncement] = useState('');
  const previousKey = useRef<AnnouncementKey | undefined>(undefined);
  const previousArea = useRef<string | undefined>(undefined);
  const pane = useRef<HTMLElement>(null);

  const checked = applyContractCheck(state);
  // While nothing readable is held every capability area counts as not reported.
  const areas = areaList(checked.kind === 'snapshot' ? checked.snapshot : undefined);
  const current: Area = findArea(areas, currentId) ?? areas[0]!;
  const paneTabIndex = usePaneTabIndex(pane, current.id);

  useEffect(() => {
    onAreaChange?.(current.id);
  }, [current.id, onAreaChange]);

  useEffect(() => {
    applyTheme(theme);
  }, [theme]);

  useEffect(() => {
    const key = announcementOf(applyContractCheck(state));
    const text = contactAnnouncement(previousKey.current, key);
    previousKey.current = key;
    if (text !== undefined) setAnnouncement(text);
  }, [state]);

  // Only a change of area moves the focus; status reads never do.
  useEffect(() => {
    if (previousArea.current === undefined) {
      previousArea.current = current.id;
      return;
    }
    if (previousArea.current !== current.id) {
      previousArea.current = current.id;
      pane.current?.focus();
    }
  }, [current.id]);

  const options: PaneOptions = {
    now: props.now,
    locale: defaultLocale,
    onNavigate: setCurrentId,
    onRefresh: props.onRefresh,
    reading: props.reading,
    findings: props.findings,
    findingsFailure: props.findingsFailure,
    scan: props.scan,
    scanStartFailure: props.scanStartFailure,
    scanAsked: props.scanAsked,
    controllable: props.controllable,
    onStartScan: props.onStartScan,
    onCancelScan: props.onCancelScan,
    handoff: props.handoff,
    theme,
    onThemeChange: setTheme,
  };

  return (
    <div className="lk-app">
      {/* Each new text comes as a new paragraph: WebKitGTK reports a live
          region when a block is added to it, not when its text changes (an
          inline element counts as text). */}
      <div className="lk-app__live" role="status" aria-live="assertive" aria-atomic="true">
        {announcement === '' ? null : <p key={announcement}>{announcement}</p>}
      </div>
      <a className="lk-app__skip" href="#lk-pane">
        Skip to content
      </a>
      <TopBar onRefresh={props.onRefresh} reading={props.reading} />
      <div className="lk-app__body">
        <AreaNav areas={areas} current={current.id} onChoose={setCurrentId} />
        {/* Each area gets a pane element of its own, so it opens at its top
            and is announced by its own name: a screen reader keeps the name
            it has read for an element, and WebKitGTK reports no change of
            aria-label, so a reused pane would be read as the previous area. */}
        <main
          key={current.id}
          id="lk-pane"
          className="lk-app__pane"
          tabIndex={paneTabIndex}
          aria-label={current.label}
          ref={pane}
        >
          <PaneContent state={checked} area={current} options={options} />
        </main>
      </div>
    </div>
  );
}
