import { memo } from 'react';
import type { Finding } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';
import { StatusMark } from '../../shared/status-mark';
import { severityStatus } from './detection-posture';

export interface FindingHeadProps {
  severity: Finding['severity'];
  code: string;
}

// Drawn again only when the finding changes, not at every status read.
export const FindingHead = memo(function FindingHead({ severity, code }: FindingHeadProps) {
  return (
    <p className="lk-finding__head">
      <StatusMark status={severityStatus(severity)} label={String(severity)} />
      {' — '}
      <AgentText value={code} kind="finding code" />
    </p>
  );
});
