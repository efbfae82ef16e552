import { render, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { Finding } from '../../contract/page-json';
import { richFindings } from '../../../tests/fixtures/findings';
import { fixtureNow } from '../../../tests/fixtures/snapshots';
import { FindingItem } from './finding-item';

const base = richFindings.findings[0] as Finding;

function item(changes: Partial<Finding> = {}) {
  const { container } = render(
    <ul>
      <FindingItem finding={{ ...base, ...changes }} now={fixtureNow} locale="en-GB" />
    </ul>,
  );
  return container.querySelector('li.lk-finding') as HTMLElement;
}

const texts = (root: Element | null, selector: string) =>
  root === null ? [] : [...root.querySelectorAll(selector)].map((node) => node.textContent);

describe('FindingItem', () => {
  it('head, fields, steps and attack rows of a full finding', () => {
    const li = item();
    const head = li.querySelector('p.lk-finding__head');
    expect(head).toHaveTextContent(/^high — lateral\.smb\.admin-share$/);
    expect(head?.querySelector('.lk-status')).toHaveAttribute('data-status', 'attention');
    expect(texts(li, 'dt')).toEqual(['Seen', 'Rule', 'Confidence']);
    expect(texts(li, 'dd')).toEqual(['45 minutes ago', 'rule.lateral.smb-001', 'full']);
    expect(within(li).getByText('What the rule looked at:')).toHaveClass('lk-note');
    expect(texts(li, 'ul.lk-finding__steps > li')).toEqual([
      'matched — process.command_line contains',
      'could not be checked — parent_is_service',
      'did not match — net.dst_port equals',
    ]);
    expect(texts(li, 'ul.lk-finding__steps .lk-status').length).toBe(3);
    expect(
      within(li).getByText('Related technique, for reference only — this is background, not a verdict:'),
    ).toHaveClass('lk-note');
    expect(texts(li, 'ul.lk-finding__attack > li')).toEqual([
      'T1021.002 — SMB/Windows Admin Shares · lateral-movement · reviewed · ATT&CK v15',
      'T1570 — Lateral Tool Transfer · lateral-movement · unreviewed · ATT&CK v15',
    ]);
    // Fields that are not shown.
    expect(li).not.toHaveTextContent('sha256:');
    expect(li).not.toHaveTextContent('deprecated');
    expect(li).not.toHaveTextContent('0b5e6a0c');
  });

  it.each<[string, Partial<Finding>, boolean, boolean]>([
    ['no attack key', { attack: undefined }, true, false],
    ['an empty attack list', { attack: [] }, true, false],
    ['an empty explanation', { explanation: [] }, false, true],
    ['neither', { explanation: [], attack: undefined }, false, false],
  ])('%s', (_name, changes, steps, attack) => {
    const li = item(changes);
    expect(li.querySelector('ul.lk-finding__steps') !== null).toBe(steps);
    expect(li.textContent?.includes('What the rule looked at:')).toBe(steps);
    expect(li.querySelector('ul.lk-finding__attack') !== null).toBe(attack);
    expect(li.textContent?.includes('Related technique')).toBe(attack);
  });

  it.each<[string, Finding['explanation'][number], string]>([
    ['with a field', { field: 'file.path', operator: 'matches', outcome: 'true' }, 'matched — file.path matches'],
    ['without a field', { operator: 'is_signed', outcome: 'false' }, 'did not match — is_signed'],
    ['with a null field', { field: null as unknown as string, operator: 'is_signed', outcome: 'false' }, 'did not match — is_signed'],
    ['with an empty field', { field: '', operator: 'exists', outcome: 'unknown' }, 'could not be checked —  exists'],
  ])('a step %s', (_name, step, text) => {
    expect(texts(item({ explanation: [step] }), 'ul.lk-finding__steps > li')).toEqual([text]);
  });

  it('agent texts show hidden characters by name with their kind', () => {
    const li = item({
      finding_code: 'run\u202ekey',
      explanation: [{ field: 'a\u200bb', operator: 'eq', outcome: 'true' }],
    });
    expect(li.querySelector('.lk-finding__head')).toHaveTextContent(
      'This finding code contains hidden or direction-changing characters',
    );
    expect(li.querySelector('.lk-finding__steps')).toHaveTextContent(
      'This field path contains hidden or direction-changing characters',
    );
  });

  it.each([
    ['medium', 'degraded'],
    ['low', 'inactive'],
    ['unheard-of', 'unknown'],
  ])('severity %s is marked %s with the word as its label', (severity, status) => {
    const head = item({ severity: severity as Finding['severity'] }).querySelector('.lk-finding__head');
    expect(head?.querySelector('.lk-status')).toHaveAttribute('data-status', status);
    expect(head?.querySelector('.lk-status__label')).toHaveTextContent(severity);
  });

  it('an unreadable time is "Seen" as unavailable', () => {
    expect(texts(item({ observed_at: 'not a time' }), 'dd')[0]).toBe(
      'Unavailable — the timestamp could not be read',
    );
  });
});
