import { useCallback, useRef, useState } from 'react';
import type { FindingsResponseBody } from '../contract/page-json';
import type { ErrorCode } from '../shared/endpoint-errors';
import type { Source } from './source';

export interface FindingsFlow {
  /** The answer of the findings read; none until one succeeded. */
  findings?: FindingsResponseBody;
  /** Why the last findings read failed, while no answer is held. */
  findingsFailure?: ErrorCode;
  /** Called on every entry to the Detections area. */
  enterDetections(): void;
}

/**
 * The findings are read once per page life, on the first entry to the
 * Detections area. A read that fails is told and tried again on the next
 * entry; one that succeeded is never repeated.
 */
export function useFindingsFlow(source: Source): FindingsFlow {
  const [findings, setFindings] = useState<FindingsResponseBody | undefined>(undefined);
  const [findingsFailure, setFindingsFailure] = useState<ErrorCode | undefined>(undefined);
  // Set while a read is out or after one succeeded.
  const asked = useRef(false);

  const enterDetections = useCallback(() => {
    const readFindings = source.readFindings;
    if (asked.current || readFindings === undefined) return;
    asked.current = true;
    void readFindings().then((answer) => {
      if (answer.kind === 'findings') {
        setFindings(answer.findings);
        setFindingsFailure(undefined);
      } else {
        asked.current = false;
        setFindingsFailure(answer.reason);
      }
    });
  }, [source]);

  return { findings, findingsFailure, enterDetections };
}
