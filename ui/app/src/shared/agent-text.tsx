import { escapeHidden } from './escape-hidden';

export interface AgentTextProps {
  value: string;
  kind?: string;
}

// Agent-supplied text, always drawn as text nodes, with hidden and
// direction-changing characters shown by name and explained in a note.
export function AgentText({ value, kind }: AgentTextProps) {
  const { text, escaped, codePoints } = escapeHidden(value);
  if (!escaped) return <bdi className="lk-agent-text">{value}</bdi>;
  const note =
    'This ' +
    (kind ?? 'value') +
    ' contains hidden or direction-changing characters, shown here as ' +
    codePoints.join(', ') +
    '.';
  return (
    <span className="lk-agent-text lk-agent-text--escaped">
      <bdi>{text}</bdi>{' '}
      <span className="lk-agent-text__note" role="note">
        {note}
      </span>
    </span>
  );
}
