import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { CapabilityEntry, StatusSnapshot } from '../../contract/page-json';
import { emptyFindings, richFindings } from '../../../tests/fixtures/findings';
import { calmSnapshot, copyOf, fixtureNow, richSnapshot } from '../../../tests/fixtures/snapshots';
import type { DetectionCounts } from './detection-posture';
import { DetectionsView } from './detections-view';

const notes = {
  noReason:
    'Your computer gave no reason. A count cannot say whether content is missing because none was configured or because a signature was refused, so this needs looking at on the endpoint.',
  contradiction:
    'More matches are reported as strong enough to act on than were reported at all. Those cannot both be true, so one of these two figures is wrong and this screen cannot tell which. Neither has been adjusted to look consistent.',
  countedUnloaded:
    'No detection content is reported as activated, and yet matches or findings are reported. Those cannot both be true, so one of these figures is wrong and this screen cannot tell which. None has been adjusted to look consistent.',
  lead: 'A match means an event carried a value an indicator lists. That is a lead, not a verdict and not an infection.',
  observationOnly:
    'Nothing on your computer responds to a match: it is observation only, and the "strong enough to act on" count measures what a response would have been permitted against, not what one did.',
  unnamed:
    'Unnamed generation — Your computer reported an activation time and no generation. One of those is wrong, and a time shown beside nothing would look like it belonged to something.',
};

const undecidedNote = (count: string, noun: string) =>
  `${count} rule ${noun} could not conclude — a rule could not read a field it needed, or ran out of budget. Those are neither findings nor clean passes, and a generation that increasingly cannot conclude looks exactly like a quiet computer.`;

function snapshotWith(detection: DetectionCounts | undefined, entries?: CapabilityEntry[]): StatusSnapshot {
  const snapshot = copyOf(calmSnapshot);
  if (detection === undefined) delete (snapshot as Partial<StatusSnapshot>).detection;
  else snapshot.detection = detection as StatusSnapshot['detection'];
  if (entries !== undefined) snapshot.capabilities.entries = entries;
  return snapshot;
}

const quiet: DetectionCounts = {
  activated_at: '2026-02-28T12:00:00Z',
  findings: 0,
  generation: 'gen-2026.02.28',
  indicators_loaded: 12345,
  matches: 0,
  matches_actionable: 0,
  rules_loaded: 210,
  rules_undecided: 0,
};

const responding: CapabilityEntry[] = [
  { capability: 'detection', state: 'active' },
  { capability: 'response', state: 'active' },
];

function view(snapshot: StatusSnapshot, findings = emptyFindings) {
  const { container } = render(<DetectionsView snapshot={snapshot} now={fixtureNow} locale="en-GB" findings={findings} />);
  const section = container.querySelector('section.lk-section') as HTMLElement;
  const own = (selector: string) => [...section.querySelectorAll(`:scope > ${selector}`)].map((n) => n.textContent);
  return {
    section,
    headline: section.querySelector(':scope > p.lk-headline'),
    notes: own('p.lk-note'),
    fields: [...section.querySelectorAll(':scope > dl dt')].map((dt): [string, string | undefined] => [dt.textContent, dt.nextElementSibling?.textContent]),
    findingsList: section.querySelector('section.lk-section h3'),
  };
}

describe('DetectionsView', () => {
  it('quiet and responding: the watching headline, the figures, no notes but the activation', () => {
    const v = view(snapshotWith(quiet, responding));
    expect(v.section.querySelector('h2')).toHaveTextContent('Detections');
    expect(v.headline).toHaveTextContent(
      'Loaded, nothing found — Content is loaded, nothing has matched it, and every rule reached a conclusion.',
    );
    expect(v.headline?.querySelector('.lk-status')).toHaveAttribute('data-status', 'active');
    expect(v.notes).toEqual(['Both an indicator pack and a rule generation are activated.']);
    expect(v.fields).toEqual([
      ['Generation in force', 'gen-2026.02.28'],
      ['Activated', '21 hours ago'],
      ['Indicators loaded', '12,345'],
      ['Events matched', '0'],
      ['Strong enough to act on', '0 of 0'],
      ['Rules loaded', '210'],
      ['Findings this generation produced', '0'],
      ['Could not conclude', '0'],
    ]);
    expect(v.findingsList).toHaveTextContent('What has been found');
  });

  it('matches 3, actionable 5: figures disagree, whatever else holds', () => {
    const v = view(snapshotWith({ ...quiet, indicators_loaded: 0, rules_loaded: 0, matches: 3, matches_actionable: 5 }));
    expect(v.headline).toHaveTextContent('Figures disagree — The reported figures contradict each other.');
    expect(v.headline?.querySelector('.lk-status')).toHaveAttribute('data-status', 'attention');
    expect(v.notes).toContain(notes.contradiction);
    expect(v.notes).not.toContain(notes.countedUnloaded);
    // Shown as reported, not corrected.
    expect(v.fields).toContainEqual(['Strong enough to act on', '5 of 3']);
  });

  it('nothing loaded but matches counted: figures disagree with the note for that contradiction', () => {
    const v = view(snapshotWith({ ...quiet, indicators_loaded: 0, rules_loaded: 0, matches: 2 }, responding));
    expect(v.headline).toHaveTextContent(/^Figures disagree — /);
    expect(v.notes).toEqual([
      'Neither an indicator pack nor a rule generation is activated.',
      notes.noReason,
      notes.countedUnloaded,
      notes.lead,
    ]);
  });

  it('indicators 0, rules 0: nothing loaded, the neither text, the no-reason note, the list below', () => {
    const v = view(snapshotWith({ ...quiet, indicators_loaded: 0, rules_loaded: 0 }, [{ capability: 'detection', state: 'installed' }]));
    expect(v.headline).toHaveTextContent(
      'Nothing loaded — No detection content is activated, so nothing is being matched or evaluated.',
    );
    expect(v.headline?.querySelector('.lk-status')).toHaveAttribute('data-status', 'inactive');
    expect(v.notes).toEqual([
      'Neither an indicator pack nor a rule generation is activated.',
      notes.noReason,
      notes.observationOnly,
    ]);
    expect(v.findingsList).not.toBeNull();
  });

  it.each<[string, CapabilityEntry[], string]>([
    ['with a reason', [{ capability: 'detection', state: 'degraded', reason: 'rules refused: bad signature' }], 'Your computer’s reason: rules refused: bad signature'],
    ['with an empty reason', [{ capability: 'detection', state: 'degraded', reason: '' }], notes.noReason],
    ['without an entry', [], notes.noReason],
  ])('indicators only and a match, %s', (_name, entries, explanation) => {
    const v = view(snapshotWith({ ...quiet, rules_loaded: 0, matches: 1 }, [...entries, { capability: 'response', state: 'active' }]));
    expect(v.headline).toHaveTextContent(/^Matching — /);
    expect(v.headline?.querySelector('.lk-status')).toHaveAttribute('data-status', 'active');
    expect(v.notes).toEqual([
      'An indicator pack is activated. No rule generation is — rule detection is dark, indicator matching is unaffected.',
      explanation,
      notes.lead,
    ]);
  });

  it('a reason with hidden characters is named as a capability reason', () => {
    const v = view(snapshotWith({ ...quiet, rules_loaded: 0 }, [{ capability: 'detection', state: 'degraded', reason: 'ok\u202eay' }]));
    expect(v.notes.find((n) => n?.startsWith('Your computer’s reason:'))).toContain(
      'This capability reason contains hidden or direction-changing characters',
    );
  });

  it.each<[string, DetectionCounts, string[]]>([
    ['rules only: no indicator fields', { ...quiet, indicators_loaded: 0 }, ['Generation in force', 'Activated', 'Rules loaded', 'Findings this generation produced', 'Could not conclude']],
    ['rules not reported: no rule fields', { ...quiet, rules_loaded: undefined }, ['Generation in force', 'Activated', 'Indicators loaded', 'Events matched', 'Strong enough to act on']],
    ['no generation: no Activated field', { ...quiet, generation: undefined, activated_at: undefined, rules_loaded: undefined }, ['Generation in force', 'Indicators loaded', 'Events matched', 'Strong enough to act on']],
  ])('%s', (_name, detection, labels) => {
    expect(view(snapshotWith(detection, responding)).fields.map(([label]) => label)).toEqual(labels);
  });

  it.each<[string, DetectionCounts, string, string | undefined]>([
    ['no generation', { ...quiet, generation: undefined, activated_at: undefined }, 'Unavailable — none activated', undefined],
    ['a generation without a time', { ...quiet, activated_at: undefined }, 'gen-2026.02.28', 'Unavailable — activation time not reported'],
    ['a time without a generation', { ...quiet, generation: undefined }, 'Unavailable — none activated', undefined],
  ])('%s', (_name, detection, generation, activated) => {
    const v = view(snapshotWith(detection, responding));
    expect(Object.fromEntries(v.fields)['Generation in force']).toBe(generation);
    expect(Object.fromEntries(v.fields)['Activated']).toBe(activated);
    const unnamed = v.section.querySelector(':scope > p.lk-note--attention');
    expect(unnamed?.textContent ?? null).toBe(
      detection.generation === undefined && detection.activated_at !== undefined ? notes.unnamed : null,
    );
  });

  it.each<[number, string]>([
    [1, undecidedNote('1', 'evaluation')],
    [2, undecidedNote('2', 'evaluations')],
    [1500, undecidedNote('1,500', 'evaluations')],
  ])('%s undecided', (undecided, note) => {
    const v = view(snapshotWith({ ...quiet, rules_undecided: undecided }, responding));
    expect(v.headline).toHaveTextContent(/^Not concluding — /);
    expect(v.notes).toContain(note);
  });

  it.each<[string, CapabilityEntry[] | undefined, boolean]>([
    ['response active', responding, false],
    ['response enabled', [{ capability: 'response', state: 'enabled' }], true],
    ['no response entry', [{ capability: 'detection', state: 'active' }], true],
  ])('%s: observation-only note %s', (_name, entries, shown) => {
    expect(view(snapshotWith(quiet, entries)).notes.includes(notes.observationOnly)).toBe(shown);
  });

  it.each<[string, DetectionCounts, boolean]>([
    ['matches', { ...quiet, matches: 1 }, true],
    ['findings', { ...quiet, findings: 1 }, true],
    ['findings absent', { ...quiet, findings: undefined }, false],
    ['neither', quiet, false],
  ])('lead-not-verdict note with %s', (_name, detection, shown) => {
    expect(view(snapshotWith(detection, responding)).notes.includes(notes.lead)).toBe(shown);
  });

  it('without a detection section: only the headline, and no list', () => {
    const v = view(snapshotWith(undefined));
    expect(v.headline).toHaveTextContent(
      'No counters reported — Your computer says it is checking against known threats but reports no numbers. Its Larkspire software is older than this window.',
    );
    expect(v.headline?.querySelector('.lk-status')).toHaveAttribute('data-status', 'unknown');
    expect(v.notes).toEqual([]);
    expect(v.fields).toEqual([]);
    expect(v.findingsList).toBeNull();
  });

  it('rich snapshot with the rich answer: actionable, every note that applies, and the list', () => {
    const v = view(richSnapshot, richFindings);
    expect(v.headline).toHaveTextContent(/^Something could be acted on — /);
    expect(v.notes).toEqual([
      'Both an indicator pack and a rule generation are activated.',
      undecidedNote('3', 'evaluations'),
      notes.lead,
      notes.observationOnly,
    ]);
    expect(v.section.querySelectorAll('li.lk-finding')).toHaveLength(6);
  });

  it('a failed findings read is told in the list, never as "not read yet"', () => {
    const { container } = render(
      <DetectionsView snapshot={calmSnapshot} now={fixtureNow} locale="en-GB" findingsFailure="incompatible" />,
    );
    expect(container).toHaveTextContent(
      'This list could not be read — This client and the agent are outside their compatibility window.',
    );
    expect(container).not.toHaveTextContent('This list has not been read yet');
  });
});
