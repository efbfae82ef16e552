import type { ReactNode } from 'react';
import { AgentText } from './agent-text';

export const statusWords = [
  'active',
  'enabled',
  'degraded',
  'inactive',
  'unsupported',
  'unknown',
  'attention',
] as const;

export type StatusWord = (typeof statusWords)[number];

export type MarkShape =
  | 'filled-circle'
  | 'hollow-circle'
  | 'triangle'
  | 'square'
  | 'dash'
  | 'diamond'
  | 'octagon';

// Every status has a shape as well as a colour, so it reads without colour.
const marks: Record<StatusWord, { shape: MarkShape; drawing: ReactNode }> = {
  active: { shape: 'filled-circle', drawing: <circle cx="8" cy="8" r="5.5" fill="currentColor" /> },
  enabled: {
    shape: 'hollow-circle',
    drawing: <circle cx="8" cy="8" r="4.75" fill="none" stroke="currentColor" strokeWidth="2" />,
  },
  degraded: { shape: 'triangle', drawing: <path d="M8 2.25 14.5 13.5H1.5Z" fill="currentColor" /> },
  inactive: {
    shape: 'square',
    drawing: <rect x="2.75" y="2.75" width="10.5" height="10.5" fill="currentColor" />,
  },
  unsupported: {
    shape: 'dash',
    drawing: <rect x="1.75" y="6.75" width="12.5" height="2.5" fill="currentColor" />,
  },
  unknown: { shape: 'diamond', drawing: <path d="M8 1.75 14.25 8 8 14.25 1.75 8Z" fill="currentColor" /> },
  attention: {
    shape: 'octagon',
    drawing: (
      <path d="M5.4 1.75h5.2L14.25 5.4v5.2L10.6 14.25H5.4L1.75 10.6V5.4Z" fill="currentColor" />
    ),
  },
};

export function markShape(status: StatusWord): MarkShape {
  return marks[status].shape;
}

export interface StatusMarkProps {
  status: StatusWord;
  label: ReactNode;
  reason?: string;
}

export function StatusMark({ status, label, reason }: StatusMarkProps) {
  const { shape, drawing } = marks[status];
  return (
    <span className="lk-status" data-status={status}>
      <svg
        className="lk-status__mark"
        viewBox="0 0 16 16"
        width="16"
        height="16"
        aria-hidden="true"
        focusable="false"
        data-shape={shape}
      >
        {drawing}
      </svg>
      <span className="lk-status__label">{label}</span>
      {reason ? (
        <span className="lk-status__reason">
          {' — '}
          <AgentText value={reason} kind="reason" />
        </span>
      ) : null}
    </span>
  );
}
