import type { CapabilityManifest, DetectionStatus } from '../../contract/page-json';
import type { StatusWord } from '../../shared/status-mark';

export const activationWords = [
  'both',
  'indicators-only',
  'rules-only',
  'neither',
  'indicators-rules-unknown',
  'nothing-rules-unknown',
] as const;

export type Activation = (typeof activationWords)[number];

export const activationTexts: Readonly<Record<Activation, string>> = {
  both: 'Both an indicator pack and a rule generation are activated.',
  'indicators-only':
    'An indicator pack is activated. No rule generation is — rule detection is dark, indicator matching is unaffected.',
  'rules-only':
    'A rule generation is activated. No indicator pack is — indicator matching is dark, rule evaluation is unaffected.',
  neither: 'Neither an indicator pack nor a rule generation is activated.',
  'indicators-rules-unknown':
    'An indicator pack is activated. This endpoint does not report on rule generations at all, so their state is unknown rather than absent.',
  'nothing-rules-unknown':
    'No indicator pack is activated, and this endpoint does not report on rule generations at all.',
};

export type PostureWord =
  | 'absent'
  | 'inconsistent'
  | 'unloaded'
  | 'actionable'
  | 'found'
  | 'matched'
  | 'inconclusive'
  | 'watching';

export interface PostureEntry {
  status: StatusWord;
  label: string;
  text: string;
}

export const postureTexts: Readonly<Record<PostureWord, PostureEntry>> = {
  absent: {
    status: 'unknown',
    label: 'No counters reported',
    text: 'Your computer says it is checking against known threats but reports no numbers. Its Larkspire software is older than this window.',
  },
  inconsistent: {
    status: 'attention',
    label: 'Figures disagree',
    text: 'The reported figures contradict each other.',
  },
  unloaded: {
    status: 'inactive',
    label: 'Nothing loaded',
    text: 'No detection content is activated, so nothing is being matched or evaluated.',
  },
  actionable: {
    status: 'attention',
    label: 'Something could be acted on',
    text: 'Events have matched loaded content, and some were strong enough that a response would have been permitted.',
  },
  found: {
    status: 'attention',
    label: 'Rule findings',
    text: 'A loaded rule concluded something about an event. That is a verdict from signed content, not a lead.',
  },
  matched: {
    status: 'active',
    label: 'Matching',
    text: 'Events have matched loaded indicators, and none of it was strong enough to act on.',
  },
  inconclusive: {
    status: 'degraded',
    label: 'Not concluding',
    text: 'Nothing was found, and some rules could not conclude — which is not the same as nothing being there.',
  },
  watching: {
    status: 'active',
    label: 'Loaded, nothing found',
    text: 'Content is loaded, nothing has matched it, and every rule reached a conclusion.',
  },
};

/** Which figures disagree, when the posture is `inconsistent`. */
export type Contradiction = 'actionable-above-matches' | 'counts-without-content';

export const contradictionNotes: Readonly<Record<Contradiction, string>> = {
  'actionable-above-matches':
    'More matches are reported as strong enough to act on than were reported at all. Those cannot both be true, so one of these two figures is wrong and this screen cannot tell which. Neither has been adjusted to look consistent.',
  'counts-without-content':
    'No detection content is reported as activated, and yet matches or findings are reported. Those cannot both be true, so one of these figures is wrong and this screen cannot tell which. None has been adjusted to look consistent.',
};

/** The detection section as it may arrive: an older endpoint leaves fields out. */
export type DetectionCounts = Partial<DetectionStatus>;

export interface Posture {
  posture: PostureWord;
  status: StatusWord;
  label: string;
  activated: Activation;
  undecided?: number;
  counts?: DetectionCounts;
  explainFromCapability: boolean;
  /** Present exactly when the posture is `inconsistent`. */
  contradiction?: Contradiction;
}

const above = (value: number | null | undefined, floor: number) => typeof value === 'number' && value > floor;

export function activationOf(detection: DetectionCounts): Activation {
  const indicators = above(detection.indicators_loaded, 0);
  if (detection.rules_loaded === undefined || detection.rules_loaded === null) {
    return indicators ? 'indicators-rules-unknown' : 'nothing-rules-unknown';
  }
  const rules = above(detection.rules_loaded, 0);
  if (indicators) return rules ? 'both' : 'indicators-only';
  return rules ? 'rules-only' : 'neither';
}

function postureOf(
  detection: DetectionCounts,
  activated: Activation,
): { posture: PostureWord; contradiction?: Contradiction } {
  const matches = detection.matches ?? 0;
  const actionable = detection.matches_actionable ?? 0;
  const findings = detection.findings ?? 0;
  if (actionable > matches) return { posture: 'inconsistent', contradiction: 'actionable-above-matches' };
  if (activated === 'neither' || activated === 'nothing-rules-unknown') {
    // Matches or findings from content that is not loaded cannot both be true.
    return matches > 0 || actionable > 0 || findings > 0
      ? { posture: 'inconsistent', contradiction: 'counts-without-content' }
      : { posture: 'unloaded' };
  }
  if (actionable > 0) return { posture: 'actionable' };
  if (findings > 0) return { posture: 'found' };
  if (matches > 0) return { posture: 'matched' };
  if (above(detection.rules_undecided, 0)) return { posture: 'inconclusive' };
  return { posture: 'watching' };
}

export function detectionPosture(snapshot: { detection?: DetectionCounts | null }): Posture {
  const detection = snapshot.detection;
  if (detection === undefined || detection === null) {
    const { status, label } = postureTexts.absent;
    return { posture: 'absent', status, label, activated: 'nothing-rules-unknown', explainFromCapability: false };
  }
  const activated = activationOf(detection);
  const { posture, contradiction } = postureOf(detection, activated);
  const { status, label } = postureTexts[posture];
  const result: Posture = {
    posture,
    status,
    label,
    activated,
    counts: detection,
    explainFromCapability: activated !== 'both' && activated !== 'indicators-rules-unknown',
  };
  if (typeof detection.rules_undecided === 'number') result.undecided = detection.rules_undecided;
  if (contradiction !== undefined) result.contradiction = contradiction;
  return result;
}

function firstEntry(manifest: CapabilityManifest | null | undefined, capability: string) {
  const entries = manifest?.entries;
  return Array.isArray(entries) ? entries.find((entry) => entry?.capability === capability) : undefined;
}

export function responseActive(manifest: CapabilityManifest | null | undefined): boolean {
  return firstEntry(manifest, 'response')?.state === 'active';
}

/** The first detection entry's reason, when it has a non-empty one. */
export function detectionReason(manifest: CapabilityManifest | null | undefined): string | undefined {
  const reason = firstEntry(manifest, 'detection')?.reason;
  return typeof reason === 'string' && reason !== '' ? reason : undefined;
}

/** A finding's severity word to the status of its mark. */
export function severityStatus(severity: unknown): StatusWord {
  switch (severity) {
    case 'informational':
    case 'low':
      return 'inactive';
    case 'medium':
      return 'degraded';
    case 'high':
    case 'critical':
      return 'attention';
    default:
      return 'unknown';
  }
}

export interface StepMark {
  status: StatusWord;
  label: string;
}

const stepMarks: Readonly<Record<string, StepMark>> = {
  true: { status: 'active', label: 'matched' },
  false: { status: 'inactive', label: 'did not match' },
  unknown: { status: 'unknown', label: 'could not be checked' },
};

// The host admits only the three words; anything else is not dressed up as one of them.
const unrecognisedStep: StepMark = { status: 'unknown', label: 'outcome not recognised' };

export function stepOutcomeMark(outcome: unknown): StepMark {
  return typeof outcome === 'string' && Object.hasOwn(stepMarks, outcome)
    ? (stepMarks[outcome] as StepMark)
    : unrecognisedStep;
}
