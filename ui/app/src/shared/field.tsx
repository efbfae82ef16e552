import type { ReactNode } from 'react';
import { AgentText } from './agent-text';

export interface FieldProps {
  label: string;
  children?: ReactNode;
  rawValue?: string;
  labelFromAgent?: boolean;
}

export function Field({ label, children, rawValue, labelFromAgent }: FieldProps) {
  return (
    <div className="lk-field">
      <dt className="lk-field__label">
        {labelFromAgent ? <AgentText value={label} kind="identifier" /> : label}
      </dt>
      <dd className="lk-field__value">
        {children}
        {rawValue ? (
          <code className="lk-field__raw" data-raw-value={rawValue}>
            <AgentText value={rawValue} kind="identifier" />
          </code>
        ) : null}
      </dd>
    </div>
  );
}
