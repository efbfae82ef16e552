import { describe, expect, it } from 'vitest';
import type { CapabilityEntry, StatusSnapshot } from '../contract/page-json';
import { areaAvailable, areaBadge, areaList, findArea } from './area-list';

function withEntries(entries: unknown[]): StatusSnapshot {
  return { capabilities: { entries } } as unknown as StatusSnapshot;
}

const capabilityView = (snapshot?: StatusSnapshot) =>
  areaList(snapshot)
    .filter((area) => area.group === 'capability')
    .map(({ id, badge, state, reason, unavailable }) => ({ id, badge, state, reason, unavailable }));

describe('areaList', () => {
  it('lists the twelve areas in navigation order and groups', () => {
    expect(areaList().map((area) => [area.id, area.label, area.group, area.icon])).toEqual([
      ['overview', 'Overview', 'status', 'overview'],
      ['capabilities', 'Protection', 'status', 'capabilities'],
      ['sensors', 'Monitoring', 'status', 'sensors'],
      ['reporting', 'Reporting', 'status', 'reporting'],
      ['privacy', 'Privacy', 'status', 'privacy'],
      ['support', 'Support', 'status', 'support'],
      ['scanning', 'Scanning', 'capability', 'scanning'],
      ['detection', 'Detections', 'capability', 'detections'],
      ['quarantine', 'Quarantine', 'capability', 'quarantine'],
      ['response', 'Response', 'capability', 'response'],
      ['settings', 'Settings', 'utility', 'settings'],
      ['about', 'About', 'utility', 'about'],
    ]);
  });

  it('marks every capability area not reported when there is no snapshot', () => {
    for (const area of capabilityView()) {
      expect(area).toMatchObject({ badge: 'not reported', unavailable: 'This endpoint did not report on it.' });
      expect(area.state).toBeUndefined();
    }
  });

  it('derives each capability area from the first entry of its capability', () => {
    const snapshot = withEntries([
      { capability: 'detection', state: 'degraded' },
      { capability: 'quarantine', state: 'installed', reason: 'waiting for policy' },
      { capability: 'response', state: 'unsupported', reason: 'not in this build' },
      { capability: 'response', state: 'active' },
      { capability: 'detection', state: 'unsupported' },
    ]);
    expect(capabilityView(snapshot)).toEqual([
      {
        id: 'scanning',
        badge: 'not reported',
        state: undefined,
        reason: undefined,
        unavailable: 'This endpoint did not report on it.',
      },
      { id: 'detection', badge: 'degraded', state: 'degraded', reason: undefined, unavailable: undefined },
      {
        id: 'quarantine',
        badge: 'not enabled',
        state: 'installed',
        reason: 'waiting for policy',
        unavailable: 'waiting for policy',
      },
      {
        id: 'response',
        badge: 'not built',
        state: 'unsupported',
        reason: 'not in this build',
        unavailable: 'not in this build',
      },
    ]);
  });

  it.each([
    ['absent', {}],
    ['null', { reason: null }],
  ])('an unavailable entry whose reason is %s says the endpoint did not say why', (_name, extra) => {
    const [scanning] = capabilityView(withEntries([{ capability: 'scanning', state: 'enabled', ...extra }]));
    expect(scanning).toMatchObject({ badge: 'starting', unavailable: 'The endpoint did not say why.' });
    expect(scanning?.reason).toBeUndefined();
  });

  it('keeps the reason of an available entry without making it unavailable', () => {
    const [scanning] = capabilityView(withEntries([{ capability: 'scanning', state: 'active', reason: 'slow disk' }]));
    expect(scanning).toMatchObject({ state: 'active', reason: 'slow disk', unavailable: undefined });
  });

  it.each([
    ['a manifest without entries', { capabilities: {} }],
    ['entries that are not a list', { capabilities: { entries: 'scanning' } }],
    ['no manifest', {}],
    ['entries that are not objects', { capabilities: { entries: [null, 3, 'scanning'] } }],
  ])('%s counts as no entry at all', (_name, snapshot) => {
    for (const area of capabilityView(snapshot as unknown as StatusSnapshot)) expect(area.badge).toBe('not reported');
  });
});

describe('areaBadge and areaAvailable', () => {
  it.each([
    ['unsupported', 'not built', false],
    ['degraded', 'degraded', true],
    ['enabled', 'starting', false],
    ['installed', 'not enabled', false],
    ['compiled', 'not enabled', false],
    ['active', 'unknown', true],
    ['unknown', 'unknown', false],
    ['Active', 'unknown', false],
    ['hibernating', 'unknown', false],
  ])('%s: badge %j, available %s', (state, badge, available) => {
    expect(areaBadge(state)).toBe(badge);
    expect(areaAvailable({ state } as CapabilityEntry)).toBe(available);
  });
});

describe('findArea', () => {
  it('finds the first area with the id, and nothing for another id', () => {
    const areas = areaList();
    expect(findArea(areas, 'privacy')?.label).toBe('Privacy');
    expect(findArea(areas, 'nowhere')).toBeUndefined();
  });
});
