import { describe, expect, it } from 'vitest';
import type { CapabilityManifest } from '../../contract/page-json';
import {
  activationOf,
  detectionPosture,
  detectionReason,
  responseActive,
  severityStatus,
  stepOutcomeMark,
  type DetectionCounts,
} from './detection-posture';

const section = (changes: DetectionCounts = {}): DetectionCounts => ({
  indicators_loaded: 120,
  rules_loaded: 40,
  matches: 0,
  matches_actionable: 0,
  findings: 0,
  rules_undecided: 0,
  generation: 'gen-2026.02',
  activated_at: '2026-02-20T10:00:00Z',
  ...changes,
});

describe('activationOf', () => {
  it.each<[string, DetectionCounts, string]>([
    ['indicators and rules', { indicators_loaded: 3, rules_loaded: 2 }, 'both'],
    ['indicators, rules 0', { indicators_loaded: 3, rules_loaded: 0 }, 'indicators-only'],
    ['rules, indicators 0', { indicators_loaded: 0, rules_loaded: 2 }, 'rules-only'],
    ['both 0', { indicators_loaded: 0, rules_loaded: 0 }, 'neither'],
    ['indicators, rules not reported', { indicators_loaded: 3 }, 'indicators-rules-unknown'],
    ['nothing, rules not reported', { indicators_loaded: 0 }, 'nothing-rules-unknown'],
    ['indicators not reported either', {}, 'nothing-rules-unknown'],
    ['rules reported as null', { indicators_loaded: 1, rules_loaded: null as unknown as number }, 'indicators-rules-unknown'],
  ])('%s → %s', (_name, detection, word) => {
    expect(activationOf(detection)).toBe(word);
  });
});

describe('detectionPosture', () => {
  // Each row holds for its own rule and would also satisfy every later one
  // where it can, so the order of the rules is what decides.
  it.each<[string, DetectionCounts, string, string, string]>([
    ['actionable above matches', section({ matches: 3, matches_actionable: 5, findings: 2 }), 'inconsistent', 'attention', 'Figures disagree'],
    ['actionable above matches, nothing loaded', section({ indicators_loaded: 0, rules_loaded: 0, matches: 3, matches_actionable: 5 }), 'inconsistent', 'attention', 'Figures disagree'],
    ['nothing loaded, nothing counted', section({ indicators_loaded: 0, rules_loaded: 0, rules_undecided: 4 }), 'unloaded', 'inactive', 'Nothing loaded'],
    ['nothing loaded, rules not reported', section({ indicators_loaded: 0, rules_loaded: undefined }), 'unloaded', 'inactive', 'Nothing loaded'],
    // Counts from content that is not loaded contradict the activation.
    ['nothing loaded but matches', section({ indicators_loaded: 0, rules_loaded: 0, matches: 2 }), 'inconsistent', 'attention', 'Figures disagree'],
    ['nothing loaded but actionable matches', section({ indicators_loaded: 0, rules_loaded: 0, matches: 2, matches_actionable: 1 }), 'inconsistent', 'attention', 'Figures disagree'],
    ['nothing loaded but findings', section({ indicators_loaded: 0, rules_loaded: undefined, findings: 1 }), 'inconsistent', 'attention', 'Figures disagree'],
    ['actionable', section({ matches: 4, matches_actionable: 1, findings: 2, rules_undecided: 1 }), 'actionable', 'attention', 'Something could be acted on'],
    ['findings', section({ matches: 4, findings: 2, rules_undecided: 1 }), 'found', 'attention', 'Rule findings'],
    ['findings absent counts as 0', section({ matches: 4, findings: undefined }), 'matched', 'active', 'Matching'],
    ['matches', section({ matches: 4, rules_undecided: 1 }), 'matched', 'active', 'Matching'],
    ['undecided', section({ rules_undecided: 1 }), 'inconclusive', 'degraded', 'Not concluding'],
    ['quiet', section(), 'watching', 'active', 'Loaded, nothing found'],
    ['quiet, undecided absent', section({ rules_undecided: undefined }), 'watching', 'active', 'Loaded, nothing found'],
  ])('%s', (_name, detection, posture, status, label) => {
    expect(detectionPosture({ detection })).toMatchObject({ posture, status, label, counts: detection });
  });

  it('without a detection section: absent, nothing to explain', () => {
    expect(detectionPosture({})).toEqual({
      posture: 'absent',
      status: 'unknown',
      label: 'No counters reported',
      activated: 'nothing-rules-unknown',
      explainFromCapability: false,
    });
  });

  it.each<[string, DetectionCounts, boolean, number | undefined]>([
    ['both', section({ rules_undecided: 2 }), false, 2],
    ['indicators, rules unknown', section({ rules_loaded: undefined, rules_undecided: undefined }), false, undefined],
    ['indicators only', section({ rules_loaded: 0 }), true, 0],
    ['rules only', section({ indicators_loaded: 0 }), true, 0],
    ['neither', section({ indicators_loaded: 0, rules_loaded: 0 }), true, 0],
    ['nothing, rules unknown', section({ indicators_loaded: 0, rules_loaded: undefined }), true, 0],
  ])('%s: explained from the capability %s, undecided %s', (_name, detection, explain, undecided) => {
    const posture = detectionPosture({ detection });
    expect(posture.explainFromCapability).toBe(explain);
    expect(posture.undecided).toBe(undecided);
  });

  // The first contradiction that holds is the one named, as for the posture.
  it.each<[string, DetectionCounts, string | undefined]>([
    ['actionable above matches', section({ matches: 3, matches_actionable: 5 }), 'actionable-above-matches'],
    ['actionable above matches, nothing loaded', section({ indicators_loaded: 0, rules_loaded: 0, matches: 3, matches_actionable: 5 }), 'actionable-above-matches'],
    ['nothing loaded but matches', section({ indicators_loaded: 0, rules_loaded: 0, matches: 2 }), 'counts-without-content'],
    ['nothing loaded, rules not reported, but findings', section({ indicators_loaded: 0, rules_loaded: undefined, findings: 1 }), 'counts-without-content'],
    ['actionable equal to matches', section({ matches: 3, matches_actionable: 3 }), undefined],
    ['nothing loaded, nothing counted', section({ indicators_loaded: 0, rules_loaded: 0 }), undefined],
  ])('%s: contradiction %s', (_name, detection, contradiction) => {
    const posture = detectionPosture({ detection });
    expect(posture.contradiction).toBe(contradiction);
    expect(posture.posture === 'inconsistent').toBe(contradiction !== undefined);
  });
});

const manifest = (...entries: CapabilityManifest['entries']): CapabilityManifest => ({
  agent_version: '4.2.0',
  created_at: '2026-03-01T08:00:00Z',
  entries,
  snapshot_id: 's-1',
});

describe('the manifest entries the view reads', () => {
  it.each<[string, CapabilityManifest | undefined, boolean]>([
    ['response active', manifest({ capability: 'response', state: 'active' }), true],
    ['response degraded', manifest({ capability: 'response', state: 'degraded' }), false],
    ['only the first response entry counts', manifest({ capability: 'response', state: 'installed' }, { capability: 'response', state: 'active' }), false],
    ['no response entry', manifest({ capability: 'detection', state: 'active' }), false],
    ['no manifest', undefined, false],
  ])('responseActive: %s', (_name, given, expected) => {
    expect(responseActive(given)).toBe(expected);
  });

  it.each<[string, CapabilityManifest, string | undefined]>([
    ['a reason', manifest({ capability: 'detection', state: 'degraded', reason: 'signature refused' }), 'signature refused'],
    ['an empty reason', manifest({ capability: 'detection', state: 'degraded', reason: '' }), undefined],
    ['no reason', manifest({ capability: 'detection', state: 'installed' }), undefined],
    ['first entry decides', manifest({ capability: 'detection', state: 'installed' }, { capability: 'detection', state: 'installed', reason: 'later' }), undefined],
  ])('detectionReason: %s', (_name, given, expected) => {
    expect(detectionReason(given)).toBe(expected);
  });
});

describe('marks of a finding', () => {
  it.each([
    ['informational', 'inactive'],
    ['low', 'inactive'],
    ['medium', 'degraded'],
    ['high', 'attention'],
    ['critical', 'attention'],
    ['severe', 'unknown'],
    ['High', 'unknown'],
  ])('severity %s → %s', (word, status) => {
    expect(severityStatus(word)).toBe(status);
  });

  it.each<[unknown, string, string]>([
    ['true', 'active', 'matched'],
    ['false', 'inactive', 'did not match'],
    ['unknown', 'unknown', 'could not be checked'],
    [true, 'unknown', 'outcome not recognised'],
    ['maybe', 'unknown', 'outcome not recognised'],
    ['toString', 'unknown', 'outcome not recognised'],
  ])('step outcome %s', (outcome, status, label) => {
    expect(stepOutcomeMark(outcome)).toEqual({ status, label });
  });
});
