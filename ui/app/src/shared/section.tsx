import { useId, type ReactNode } from 'react';
import { AgentText } from './agent-text';

export type SectionLevel = 2 | 3 | 4;

export interface SectionProps {
  title: string;
  level: SectionLevel;
  children?: ReactNode;
  titleFromAgent?: boolean;
}

export function Section({ title, level, children, titleFromAgent }: SectionProps) {
  const headingId = useId();
  const Heading = (['h2', 'h3', 'h4'] as const)[level - 2] ?? 'h2';
  return (
    <section className="lk-section" aria-labelledby={headingId}>
      <Heading id={headingId} className="lk-section__title">
        {titleFromAgent ? <AgentText value={title} kind="identifier" /> : title}
      </Heading>
      {children}
    </section>
  );
}
