import { useCallback, useRef, useState } from 'react';
import type { ScanProgressBody } from '../contract/page-json';
import type { ErrorCode } from '../shared/endpoint-errors';
import type { Source } from './source';

/** The wait between a progress answer and the next progress read. */
export const scanProgressInterval = 700;

export interface ScanFlows {
  /** The last progress record received for the current job; none until the first one. */
  scan?: ScanProgressBody;
  /** Why the last start did not begin a job; none after a start that did. */
  startFailure?: ErrorCode;
  /** Whether a start has been sent in this page's life: from then on a scan has been asked for. */
  asked: boolean;
  startScanFlow(directory: boolean): Promise<void>;
  pollScanProgress(jobId: string): Promise<void>;
  cancelScanFlow(): Promise<void>;
}

const followed = (state: unknown) => state === 'queued' || state === 'running';

/**
 * The scan flows that `App` owns. A progress read that fails ends its chain
 * silently and the panel keeps the last record; a start that fails is told.
 */
export function useScanFlows(source: Source): ScanFlows {
  const [scan, setScan] = useState<ScanProgressBody | undefined>(undefined);
  const [startFailure, setStartFailure] = useState<ErrorCode | undefined>(undefined);
  const [asked, setAsked] = useState(false);
  const currentJobId = useRef<string | undefined>(undefined);
  // Whether the current job's last record said queued or running.
  const currentJobFollowed = useRef(false);
  const latestStart = useRef(0);

  // Its chain stops at its next answer, and its record no longer shows.
  const forgetCurrentJob = useCallback(() => {
    currentJobId.current = undefined;
    currentJobFollowed.current = false;
    setScan(undefined);
  }, []);

  // One read at once, and the next one 700 ms after each answer while the job
  // is queued or running: a one-shot timer, so a chain never has two reads out.
  // An answer about any job but the current one ends its chain unstored, so an
  // older chain can never overwrite what a newer one shows.
  const pollScanProgress = useCallback(
    (jobId: string): Promise<void> => {
      const scanProgress = source.scanProgress;
      if (scanProgress === undefined) return Promise.resolve();
      const step = async (): Promise<void> => {
        const answer = await scanProgress(jobId);
        if (answer.kind !== 'progress') return;
        const record = answer.progress;
        if (record.job_id !== jobId || jobId !== currentJobId.current) return;
        currentJobFollowed.current = followed(record.state);
        setScan(record);
        if (currentJobFollowed.current) setTimeout(() => void step(), scanProgressInterval);
      };
      return step();
    },
    [source],
  );

  const startScanFlow = useCallback(
    async (directory: boolean) => {
      const { pickScanTarget, startScan } = source;
      if (pickScanTarget === undefined || startScan === undefined) return;
      const path = await pickScanTarget(directory);
      if (path === undefined) return;
      const start = ++latestStart.current;
      setStartFailure(undefined);
      setAsked(true);
      // A job that has ended no longer answers for the new target. One that
      // is still queued or running stays current until another is accepted.
      if (!currentJobFollowed.current) forgetCurrentJob();
      const answer = await startScan(path, directory);
      // Only the last start that was sent decides what the panel follows.
      if (start !== latestStart.current) return;
      if (answer.kind !== 'started') {
        // The job may have ended while the start was out.
        if (!currentJobFollowed.current) forgetCurrentJob();
        setStartFailure(answer.reason);
        return;
      }
      forgetCurrentJob();
      currentJobId.current = answer.jobId;
      await pollScanProgress(answer.jobId);
    },
    [source, pollScanProgress, forgetCurrentJob],
  );

  const cancelScanFlow = useCallback(async () => {
    const jobId = currentJobId.current;
    if (source.cancelScan === undefined || jobId === undefined) return;
    // The outcome arrives through the progress reads that are still running.
    await source.cancelScan(jobId);
  }, [source]);

  return { scan, startFailure, asked, startScanFlow, pollScanProgress, cancelScanFlow };
}
