import type { ReactNode } from 'react';

export interface FieldListProps {
  children?: ReactNode;
}

export function FieldList({ children }: FieldListProps) {
  return <dl className="lk-field-list">{children}</dl>;
}
