import { useCallback, useRef, useState } from 'react';
import type { ScanProgressBody } from '../contract/page-json';
import type { Source } from './source';

export const scanProgressInterval = 700;

export interface ScanFlows {
  /** The last progress record received; none until the first one. */
  scan?: ScanProgressBody;
  startScanFlow(directory: boolean): Promise<void>;
  pollScanProgress(jobId: string): Promise<void>;
  cancelScanFlow(): Promise<void>;
}

/**
 * The scan flows that `App` owns. Failures end a flow silently: the panel
 * keeps the last record it showed.
 */
export function useScanFlows(source: Source): ScanFlows {
  const [scan, setScan] = useState<ScanProgressBody | undefined>(undefined);
  const currentJobId = useRef<string | undefined>(undefined);

  // One read, and the next one 700 ms after each answer while the job is
  // queued or running: a one-shot timer, so a chain never has two reads out.
  const pollScanProgress = useCallback(
    async (jobId: string) => {
      if (source.scanProgress === undefined) return;
      const answer = await source.scanProgress(jobId);
      if (answer.kind !== 'progress') return;
      setScan(answer.progress);
      const state: unknown = (answer.progress as { state?: unknown }).state;
      if (state === 'queued' || state === 'running') {
        setTimeout(() => void pollScanProgress(jobId), scanProgressInterval);
      }
    },
    [source],
  );

  const startScanFlow = useCallback(
    async (directory: boolean) => {
      if (source.pickScanTarget === undefined || source.startScan === undefined) return;
      const path = await source.pickScanTarget(directory);
      if (path === undefined) return;
      const answer = await source.startScan(path, directory);
      if (answer.kind !== 'started') return;
      currentJobId.current = answer.jobId;
      await pollScanProgress(answer.jobId);
    },
    [source, pollScanProgress],
  );

  const cancelScanFlow = useCallback(async () => {
    const jobId = currentJobId.current;
    if (source.cancelScan === undefined || jobId === undefined) return;
    await source.cancelScan(jobId);
  }, [source]);

  return { scan, startScanFlow, pollScanProgress, cancelScanFlow };
}
