import { describe, expect, it } from 'vitest';
import type { ScanProgressBody } from '../../contract/page-json';
import { progressRecord } from '../../../tests/fixtures/scan-progress';
import { errorCodes, errorTexts } from '../../shared/endpoint-errors';
import { jobMark, refusalCauseText, scanUnavailableText, startFailureText, startFailureTexts } from './scan-labels';

const refused = [{ cause: 'too_large' as const, count: 3 }];

describe('jobMark', () => {
  it.each<[string, ScanProgressBody | undefined, string | undefined, string | undefined]>([
    ['no record', undefined, undefined, undefined],
    ['queued', progressRecord('queued'), 'Waiting to start', 'inactive'],
    ['running', progressRecord('running'), 'Looking now', 'active'],
    ['running with refusals', progressRecord('running', { refusals: refused }), 'Looking now', 'active'],
    ['completed', progressRecord('completed'), 'Finished — everything asked for was examined', 'active'],
    ['completed with refusals', progressRecord('completed', { refusals: refused }), 'Finished, and some of it was not examined', 'attention'],
    ['cancelled', progressRecord('cancelled'), 'Stopped early, because you asked', 'inactive'],
    ['incomplete', progressRecord('incomplete'), 'Finished early — some of it was not examined, so nothing here says it is clean', 'attention'],
    ['incomplete with refusals', progressRecord('incomplete', { refusals: refused }), 'Finished early — some of it was not examined, so nothing here says it is clean', 'attention'],
    ['a state outside the table', progressRecord('paused' as 'queued'), undefined, undefined],
    ['a state named like an object member', progressRecord('constructor' as 'queued'), undefined, undefined],
    ['a state that is not a text', progressRecord(7 as unknown as 'queued'), undefined, undefined],
    ['completed, refusals not a list', progressRecord('completed', { refusals: null as unknown as [] }), 'Finished — everything asked for was examined', 'active'],
  ])('%s', (_name, record, label, status) => {
    const mark = jobMark(record);
    expect(mark?.label).toBe(label);
    expect(mark?.status).toBe(status);
  });
});

describe('refusalCauseText', () => {
  it.each<[unknown, string | undefined]>([
    ['vanished', 'it was gone by the time Larkspire opened it'],
    ['grew', 'it was being written while Larkspire read it'],
    ['shrank', 'it got smaller while Larkspire read it'],
    ['is_symlink', 'it points somewhere else, and Larkspire does not follow that'],
    ['too_large', 'it is larger than this scan is allowed to read'],
    ['path_not_absolute', 'the path was not a full path'],
    ['unreadable', 'Larkspire could not open it'],
    ['locked', undefined],
    ['hasOwnProperty', undefined],
    [3, undefined],
  ])('%s', (cause, text) => {
    expect(refusalCauseText(cause)).toBe(text);
  });
});

describe('scanUnavailableText', () => {
  const unreachable =
    'This window could not reach the part of Larkspire that scans files. Everything else on these screens is still being read normally.';
  it.each<[string | undefined, string]>([
    [undefined, 'This window has not checked whether it can scan on this computer yet.'],
    [
      'denied',
      'Scanning on demand is an administrator operation on this computer, and this window is not running as one. Nothing is wrong: Larkspire is watching normally and this is the one thing it will not take from an ordinary account.',
    ],
    [
      'no-endpoint',
      'This window has no way to ask this computer to scan a file. That is about the connection between this app and the Larkspire service — the Protection area is where the service says what it can do.',
    ],
    ['refused', unreachable],
    ['incompatible', unreachable],
    ['unidentified', unreachable],
  ])('%s', (controllable, text) => {
    expect(scanUnavailableText(controllable)).toBe(text);
  });
});

describe('startFailureText', () => {
  it('gives each of the five codes a sentence of its own about asking for a scan, none a meaning of the failure views', () => {
    const texts = errorCodes.map((code) => startFailureText(code));
    expect(Object.keys(startFailureTexts).sort()).toEqual([...errorCodes].sort());
    expect(new Set(texts).size).toBe(5);
    for (const [i, text] of texts.entries()) {
      expect(text).toMatch(/^[a-z][^.]*\.$/);
      expect(text).toContain('scan');
      expect(text.toLowerCase()).not.toBe(errorTexts[errorCodes[i]!].meaning.toLowerCase());
    }
  });

  it.each(['busy', 'constructor', ''])('a word that is none of the five (%j) reads as refused', (word) => {
    expect(startFailureText(word)).toBe(startFailureTexts.refused);
  });
});
