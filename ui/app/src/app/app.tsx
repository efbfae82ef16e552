import { useCallback, useMemo, useRef, useState } from 'react';
import { ErrorBoundary } from '../failure/error-boundary';
import { AppShell } from '../shell/app-shell';
import { useCopyHandoff } from './copy-handoff';
import { useFindingsFlow } from './findings-flow';
import { FirstScreen } from './first-screen';
import { usePollingChain } from './polling-chain';
import type { ReadingState } from './reading-state';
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
  const consecutiveFailures = useRef(0);
  const { findings, findingsFailure, enterDetections } = useFindingsFlow(source);
  const { controllable, enterScanning } = useScanningQuestion(source);
  const { scan, startFailure, startScanFlow, cancelScanFlow } = useScanFlows(source);
  const handoff = useCopyHandoff();

  const readStatus = useCallback(async () => {
    setReading(true);
    try {
      const answer = await source.read();
      if (answer.kind === 'snapshot') {
        consecutiveFailures.current = 0;
        setState({ kind: 'snapshot', snapshot: answer.snapshot });
      } else {
        consecutiveFailures.current += 1;
        setState({ kind: 'unreachable', reason: answer.reason });
      }
    } finally {
      setReading(false);
    }
  }, [source]);

  usePollingChain(readStatus, consecutiveFailures);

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
        now={Date.now()}
        handoff={handoff}
        findings={findings}
        findingsFailure={findingsFailure}
        scan={scan}
        controllable={controllable}
        scanStartFailure={startFailure}
        onStartScan={canStart ? onStartScan : undefined}
        onCancelScan={canCancel ? onCancelScan : undefined}
        onAreaChange={enterArea}
        onRefresh={onRefresh}
        reading={reading}
      />
    </ErrorBoundary>
  );
}
