import { describe, expect, it } from 'vitest';
import { applyContractCheck, checkContract, majorVersionOf } from './contract-check';
import type { StatusSnapshot } from '../contract/page-json';

describe('majorVersionOf', () => {
  it.each([
    ['1.7', 1],
    ['2.0', 2],
    ['10.1.3', 10],
    ['1', 1],
    [' 1.7', 1],
    ['+1.0', 1],
    ['-1.0', -1],
    ['1x.0', 1],
    ['v1.7', undefined],
    ['', undefined],
    ['.7', undefined],
  ])('%j has the major number %s', (text, major) => {
    expect(majorVersionOf(text)).toBe(major);
  });
});

describe('checkContract against 1.7', () => {
  it.each([
    ['1.7', { kind: 'compatible' }],
    ['1.9', { kind: 'compatible' }],
    ['1.0', { kind: 'compatible' }],
    ['1', { kind: 'compatible' }],
    [' 1.7', { kind: 'compatible' }],
    ['+1.0', { kind: 'compatible' }],
    ['2.0', { kind: 'incompatible', why: 'the agent speaks contract 2.0 and this client speaks 1.7. Update the client.' }],
    ['0.9', { kind: 'incompatible', why: 'this client speaks contract 1.7 and the agent speaks 0.9. Update the agent.' }],
    [
      'v1.7',
      { kind: 'incompatible', why: 'the snapshot states its contract version as "v1.7", which is not a version' },
    ],
    ['', { kind: 'incompatible', why: 'the snapshot states its contract version as "", which is not a version' }],
  ])('the agent speaking %j', (agent, result) => {
    expect(checkContract(agent, '1.7')).toEqual(result);
  });

  it.each([
    ['a number', 1.7, '1.7'],
    ['an array', ['1', '7'], '1,7'],
    ['a missing key', undefined, 'undefined'],
    ['null', null, 'null'],
  ])('a version that is %s is not a version', (_name, agent, quoted) => {
    expect(checkContract(agent, '1.7')).toEqual({
      kind: 'incompatible',
      why: `the snapshot states its contract version as "${quoted}", which is not a version`,
    });
  });

  it('a client version that is not a version is named as the client’s', () => {
    expect(checkContract('1.7', 'x')).toEqual({
      kind: 'incompatible',
      why: 'this client states its contract version as "x", which is not a version',
    });
  });
});

describe('applyContractCheck', () => {
  const snapshotOf = (version: unknown) => ({ schema_version: version }) as unknown as StatusSnapshot;

  it('passes unreachable states and compatible snapshots unchanged', () => {
    const unreachable = { kind: 'unreachable', reason: 'denied' } as const;
    expect(applyContractCheck(unreachable)).toBe(unreachable);
    const compatible = { kind: 'snapshot', snapshot: snapshotOf('1.3') } as const;
    expect(applyContractCheck(compatible)).toBe(compatible);
  });

  it.each([
    ['another major', snapshotOf('2.1'), 'the agent speaks contract 2.1 and this client speaks 1.7. Update the client.'],
    ['no version key', {} as StatusSnapshot, 'the snapshot states its contract version as "undefined", which is not a version'],
    ['an array snapshot', [] as unknown as StatusSnapshot, 'the snapshot states its contract version as "undefined", which is not a version'],
  ])('a snapshot with %s is shown as incompatible with the reason', (_name, snapshot, detail) => {
    expect(applyContractCheck({ kind: 'snapshot', snapshot })).toEqual({
      kind: 'unreachable',
      reason: 'incompatible',
      detail,
    });
  });
});
