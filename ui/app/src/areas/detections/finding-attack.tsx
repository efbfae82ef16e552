import { memo } from 'react';
import type { TechniqueMapping } from '../../contract/page-json';
import { AgentText } from '../../shared/agent-text';

export interface FindingAttackProps {
  attack: readonly TechniqueMapping[] | null | undefined;
}

// The related techniques; nothing when the finding has none or an empty list.
export const FindingAttack = memo(function FindingAttack({ attack }: FindingAttackProps) {
  if (!Array.isArray(attack) || attack.length === 0) return null;
  // Array.isArray narrows a readonly list to any[]; this name keeps its type.
  const mappings: readonly TechniqueMapping[] = attack;
  return (
    <>
      <p className="lk-note">Related technique, for reference only — this is background, not a verdict:</p>
      <ul className="lk-finding__attack">
        {mappings.map((mapping, position) => (
          <li key={`${mapping.technique_id}\u0000${mapping.tactic}\u0000${position}`}>
            <AgentText value={mapping.technique_id} kind="technique id" />
            {' — '}
            <AgentText value={mapping.technique_name} kind="technique name" />
            {' · '}
            <AgentText value={mapping.tactic} kind="tactic" />
            {' · '}
            <AgentText value={mapping.confidence} kind="mapping confidence" />
            {' · ATT&CK '}
            <AgentText value={mapping.attack_release} kind="ATT&CK release" />
          </li>
        ))}
      </ul>
    </>
  );
});
