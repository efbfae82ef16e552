import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { ErrorBoundary } from '../failure/error-boundary';
import { keepBreathingRate } from '../shared/breathing-rate';
import { usePageClock } from '../shared/page-clock';
import { AppShell } from '../shell/app-shell';
import { useCopyHandoff } from './copy-handoff';
import { useFindingsFlow } from './findings-flow';
import { FirstScreen } from './first-screen';
import { readAttention } from './poll-delay';
import { usePollingChain } from './polling-chain';
import type { ReadingState } from '../reading/reading-state';
import { sameJson } from './same-json';
import { useScanFlows } from './scan-flows';
import { useScanningQuestion } from './scanning-question';
import type { Source } from './source';

export interface AppProps {
  source: Source;
}

// Everything that outlives a render lives here, outside the error boundary,
// so a failure to draw never stops the reads.
export function App({ source }: AppProps) {
  const [state, setState] = useState<ReadingState | undefined>(undefined);
  const [reading, setReading] = useState(false);
  // What the views' ages are measured against: the time of each render. It
  // ticks after every render of App and when the page is shown again, so an
  // age that this render kept as it was is drawn again if its text moved.
  const clock = usePageClock();
  const consecutiveFailures = useRef(0);
  const { findings, findingsFailure, enterDetections } = useFindingsFlow(source);
  const { controllable, enterScanning } = useScanningQuestion(source);
  const { scan, startFailure, asked, startScanFlow, cancelScanFlow } = useScanFlows(source);
  const handoff = useCopyHandoff();

  const readStatus = useCallback(async () => {
    setReading(true);
    let next: ((previous: ReadingState | undefined) => ReadingState) | undefined;
    try {
      const answer = await source.read();
      if (answer.kind === 'snapshot') {
        consecutiveFailures.current = 0;
        const { snapshot } = answer;
        // An answer like the one shown keeps the state object it already has,
        // so nothing drawn from it is drawn again.
        next = (previous) =>
          previous?.kind === 'snapshot' && sameJson(previous.snapshot, snapshot) ? previous : { kind: 'snapshot', snapshot };
      } else {
        consecutiveFailures.current += 1;
        const { reason } = answer;
        next = (previous) =>
          previous?.kind === 'unreachable' && previous.reason === reason ? previous : { kind: 'unreachable', reason };
      }
    } finally {
      // The answer, the end of the read and the ages at its end reach the
      // screen in one drawing; the ages move on even when a read (one of two
      // at once, say) changes nothing else.
      flushSync(() => {
        if (next !== undefined) setState(next);
        setReading(false);
        clock.tick();
      });
    }
  }, [source, clock]);

  usePollingChain(readStatus, consecutiveFailures);
  // The breathing marks are drawn less often while the window is out of focus
  // (as the reads come less often then), and least where they are out of view.
  useEffect(() => keepBreathingRate(readAttention), []);

  const enterArea = useCallback(
    (id: string) => {
      if (id === 'scanning') enterScanning();
      if (id === 'detection') enterDetections();
    },
    [enterScanning, enterDetections],
  );

  const onRefresh = useCallback(() => void readStatus(), [readStatus]);
  const onStartScan = useCallback((directory: boolean) => void startScanFlow(directory), [startScanFlow]);
  const onCancelScan = useCallback(() => void cancelScanFlow(), [cancelScanFlow]);

  const snapshotJson = useMemo(
    () => (state?.kind === 'snapshot' ? JSON.stringify(state.snapshot, null, 2) : undefined),
    [state],
  );

  if (state === undefined) return <FirstScreen />;

  const canStart = source.pickScanTarget !== undefined && source.startScan !== undefined;
  const canCancel = source.cancelScan !== undefined && scan?.state === 'running';
  return (
    <ErrorBoundary snapshotJson={snapshotJson}>
      <AppShell
        state={state}
        now={clock}
        handoff={handoff}
        findings={findings}
        findingsFailure={findingsFailure}
        scan={scan}
        controllable={controllable}
        scanStartFailure={startFailure}
        scanAsked={asked}
        onStartScan={canStart ? onStartScan : undefined}
        onCancelScan={canCancel ? onCancelScan : undefined}
        onAreaChange={enterArea}
        onRefresh={onRefresh}
        reading={reading}
      />
    </ErrorBoundary>
  );
}
