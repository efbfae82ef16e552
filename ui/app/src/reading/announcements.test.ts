import { describe, expect, it } from 'vitest';
import { announcementOf, contactAnnouncement, type AnnouncementKey } from './announcements';
import type { StatusSnapshot } from '../contract/page-json';

const lost = 'Contact with the Larkspire service was lost. Protection status cannot be determined.';
const restored = 'Contact with the Larkspire service was restored.';
const running: AnnouncementKey = { kind: 'snapshot', service: 'Running' };
const stopped: AnnouncementKey = { kind: 'snapshot', service: 'Not running' };
const refused: AnnouncementKey = { kind: 'unreachable', reason: 'refused' };
const denied: AnnouncementKey = { kind: 'unreachable', reason: 'denied' };

describe('contactAnnouncement', () => {
  it.each([
    ['the first state shown', undefined, refused, undefined],
    ['the first snapshot shown', undefined, running, undefined],
    ['the same snapshot service', running, running, undefined],
    ['the same unreachable reason', refused, refused, undefined],
    ['a snapshot then unreachable', running, refused, lost],
    ['unreachable with another reason', refused, denied, lost],
    ['unreachable then a snapshot', denied, running, restored],
    ['another service state', running, stopped, 'Service state changed to Not running.'],
  ])('%s', (_name, previous, next, text) => {
    expect(contactAnnouncement(previous, next)).toBe(text);
  });
});

describe('announcementOf', () => {
  const snapshot = (state: unknown) => ({ service: { state } }) as unknown as StatusSnapshot;
  it.each([
    ['running', 'Running'],
    ['stopped', 'Not running'],
    ['unknown', 'Could not be determined'],
    ['sleeping', 'Unknown to this client'],
  ])('a snapshot with the service %s is keyed by its label', (state, service) => {
    expect(announcementOf({ kind: 'snapshot', snapshot: snapshot(state) })).toEqual({ kind: 'snapshot', service });
  });

  it('an unreachable state is keyed by its reason, not its detail', () => {
    expect(announcementOf({ kind: 'unreachable', reason: 'incompatible', detail: 'x' })).toEqual({
      kind: 'unreachable',
      reason: 'incompatible',
    });
  });

  it('a snapshot without a service section does not throw', () => {
    expect(announcementOf({ kind: 'snapshot', snapshot: {} as StatusSnapshot })).toEqual({
      kind: 'snapshot',
      service: 'Unknown to this client',
    });
  });
});
