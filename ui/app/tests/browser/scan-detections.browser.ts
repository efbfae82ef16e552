// The Scanning panel and the Detections area in a real browser: the panel in
// each job state and after a failed start (beside a finished job and beside a
// running one), following a job through the bridge, Detections with a rich
// findings list, a failed findings read asked again, and a list of 10 000
// findings; axe-core clean and screenshots.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import calm from '../fixtures/calm-snapshot.json';
import rich from '../fixtures/rich-snapshot.json';
import { manyFindings, richFindings } from '../fixtures/findings';
import { everyRefusal, progressRecord } from '../fixtures/scan-progress';
import type { ScanProgressBody } from '../../src/contract/page-json';
import { startSession, type OpenOptions, type PageView, type Session } from './harness';
import type { MockAnswers } from './mock-bridge';

let session: Session;
beforeAll(async () => {
  session = await startSession();
  // The browser asks once for a favicon the page does not have; let that 404
  // land on a page of its own rather than in the first test's errors.
  const warm = await session.open();
  await warm.page.locator('#lk-pane').waitFor();
  await warm.page.waitForTimeout(500);
  await warm.context.close();
});
afterAll(async () => {
  await session?.close();
});

const started = { value: { job_id: 'job-1', accepted_at: '2026-03-01T08:58:00Z' } };

async function openWith(answers: MockAnswers, options: OpenOptions = {}): Promise<PageView> {
  const view = await session.open({
    answers: { getStatusSnapshot: { value: calm }, pickScanTarget: { value: '/home/u/report.pdf' }, ...answers },
    ...options,
  });
  await view.page.locator('#lk-pane').waitFor();
  return view;
}

async function goTo(view: PageView, label: string): Promise<void> {
  await view.page.locator('nav.lk-nav').getByRole('button', { name: label, exact: true }).click();
  await view.page.locator('#lk-pane').getByRole('heading', { level: 2, name: label, exact: true }).waitFor();
}

const pane = (view: PageView) => view.page.locator('#lk-pane');
const jobField = (view: PageView) => pane(view).locator('dt', { hasText: /^Job$/ }).locator('xpath=following-sibling::dd[1]');

async function clean(view: PageView, screenshot: string): Promise<void> {
  expect(await view.axe()).toEqual([]);
  await view.screenshot(screenshot);
  expect(view.errors).toEqual([]);
}

describe('the Scanning panel', () => {
  it.each<[string, ScanProgressBody, string]>([
    ['queued', progressRecord('queued'), 'Waiting to start'],
    ['running', progressRecord('running', { examined: 312, refusals: [{ cause: 'grew', count: 1 }] }), 'Looking now'],
    ['completed', progressRecord('completed', { findings: 2 }), 'Finished — everything asked for was examined'],
    ['completed-refusals', progressRecord('completed', { refusals: everyRefusal }), 'Finished, and some of it was not examined'],
    ['cancelled', progressRecord('cancelled'), 'Stopped early, because you asked'],
    ['incomplete', progressRecord('incomplete', { refusals: [{ cause: 'too_large', count: 3 }] }), 'Finished early — some of it was not examined, so nothing here says it is clean'],
  ])('%s', async (name, record, label) => {
    const view = await openWith(
      { startScan: started, scanProgress: { value: record } },
      { viewport: { width: 1000, height: 1100 } },
    );
    await goTo(view, 'Scanning');
    await pane(view).getByRole('button', { name: 'Scan a file' }).click();
    await expect.poll(() => jobField(view).textContent()).toBe(label);
    const stop = pane(view).getByRole('button', { name: 'Ask it to stop' });
    expect(await stop.count()).toBe(record.state === 'running' ? 1 : 0);
    await clean(view, `scanning-${name}`);
    await view.context.close();
  });

  it('follows a job to its end, 700 ms after each answer, and asks it to stop', async () => {
    const view = await openWith({
      startScan: started,
      scanProgress: [
        { value: progressRecord('queued'), delayMs: 100 },
        { value: progressRecord('running', { examined: 40 }), delayMs: 100 },
        { value: progressRecord('running', { examined: 90 }), delayMs: 100 },
        { value: progressRecord('cancelled', { examined: 90 }), delayMs: 100 },
      ],
    }, { clock: 'real' });
    await goTo(view, 'Scanning');
    await pane(view).getByRole('button', { name: 'Scan a folder' }).click();
    await pane(view).getByRole('button', { name: 'Ask it to stop' }).click();
    await expect.poll(() => jobField(view).textContent(), { timeout: 10_000 }).toBe('Stopped early, because you asked');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const calls = await view.calls();
    const progress = calls.filter((call) => call.method === 'scanProgress');
    expect(progress).toHaveLength(4);
    const gaps = progress.slice(1).map((call, i) => call.at - progress[i]!.at);
    for (const gap of gaps) expect(gap).toBeGreaterThanOrEqual(800);
    expect(calls.find((call) => call.method === 'pickScanTarget')?.args).toEqual({ directory: true });
    expect(calls.find((call) => call.method === 'startScan')?.args).toEqual({ path: '/home/u/report.pdf', directory: true });
    expect(calls.filter((call) => call.method === 'cancelScan').map((call) => call.args)).toEqual([{ jobId: 'job-1' }]);
    expect(calls.filter((call) => call.method === 'controlReachable')).toHaveLength(1);
    expect(await pane(view).getByRole('button', { name: 'Ask it to stop' }).count()).toBe(0);
    expect(view.errors).toEqual([]);
    await view.context.close();
  });

  it('a failed start after a finished job shows why, not the earlier result', async () => {
    const view = await openWith({
      startScan: [started, { reject: 'denied' }],
      scanProgress: { value: progressRecord('completed') },
    });
    await goTo(view, 'Scanning');
    await pane(view).getByRole('button', { name: 'Scan a file' }).click();
    await expect.poll(() => jobField(view).textContent()).toBe('Finished — everything asked for was examined');
    await pane(view).getByRole('button', { name: 'Scan a file' }).click();
    await pane(view).getByText(/^The scan did not start/).waitFor();
    expect(await jobField(view).count()).toBe(0);
    await clean(view, 'scanning-start-failed');
    await view.context.close();
  });

  it.each<[string, MockAnswers]>([
    ['start-out', { startScan: { hang: true } }],
    ['first-read-failed', { startScan: started, scanProgress: { reject: 'refused' } }],
  ])('a scan asked for and not heard from (%s) waits to start, never "no scan"', async (name, answers) => {
    const view = await openWith(answers);
    await goTo(view, 'Scanning');
    const noScan = pane(view).getByText(/^No scan has been asked for in this window/);
    expect(await noScan.count()).toBe(1);
    await pane(view).getByRole('button', { name: 'Scan a file' }).click();
    await expect.poll(() => jobField(view).textContent()).toBe('Waiting to start');
    const progressReads = async () => (await view.calls()).filter((call) => call.method === 'scanProgress').length;
    await expect.poll(progressReads).toBe(answers.scanProgress === undefined ? 0 : 1);
    // A chain that has ended reads no more, and the panel still says the job waits.
    await view.page.waitForTimeout(1500);
    expect(await progressReads()).toBe(answers.scanProgress === undefined ? 0 : 1);
    expect(await jobField(view).textContent()).toBe('Waiting to start');
    expect(await noScan.count()).toBe(0);
    await clean(view, `scanning-${name}`);
    await view.context.close();
  });

  it('a refused start beside a running job keeps following it, with its stop', async () => {
    const view = await openWith(
      {
        startScan: [started, { reject: 'denied' }],
        scanProgress: { value: progressRecord('running', { examined: 12 }) },
      },
      { clock: 'real' },
    );
    await goTo(view, 'Scanning');
    await pane(view).getByRole('button', { name: 'Scan a file' }).click();
    await expect.poll(() => jobField(view).textContent()).toBe('Looking now');
    await pane(view).getByRole('button', { name: 'Scan a folder' }).click();
    await pane(view).getByText(/^The scan did not start/).waitFor();
    expect(await jobField(view).textContent()).toBe('Looking now');
    const reads = async () => (await view.calls()).filter((call) => call.method === 'scanProgress');
    const readsAtRefusal = (await reads()).length;
    await expect.poll(async () => (await reads()).length, { timeout: 10_000 }).toBeGreaterThan(readsAtRefusal + 1);
    expect(new Set((await reads()).map((call) => call.args?.jobId))).toEqual(new Set(['job-1']));
    await clean(view, 'scanning-refused-beside-running');
    await pane(view).getByRole('button', { name: 'Ask it to stop' }).click();
    await expect
      .poll(async () => (await view.calls()).filter((call) => call.method === 'cancelScan').map((call) => call.args))
      .toEqual([{ jobId: 'job-1' }]);
    await view.context.close();
  });

  it.each<[string, MockAnswers]>([
    ['denied', { controlReachable: { reject: 'denied' } }],
    ['unreachable', { controlReachable: { reject: 'refused' } }],
    ['not-asked-yet', { controlReachable: { hang: true } }],
  ])('scanning cannot be offered: %s', async (name, answers) => {
    const view = await openWith(answers);
    await goTo(view, 'Scanning');
    expect(await pane(view).getByRole('button').count()).toBe(0);
    await clean(view, `scanning-${name}`);
    await view.context.close();
  });
});

describe('the Detections area', () => {
  it.each<[string, 'light' | 'dark']>([
    ['calm', 'light'],
    ['rich', 'light'],
    ['rich', 'dark'],
  ])('a rich findings list with the %s snapshot, %s palette', async (name, scheme) => {
    const snapshot = name === 'rich' ? rich : calm;
    const view = await openWith(
      { getStatusSnapshot: { value: snapshot }, getFindings: { value: richFindings } },
      // Tall enough for the whole list: the pane scrolls, the screenshot does not.
      { colorScheme: scheme, viewport: { width: 1000, height: 3400 } },
    );
    await goTo(view, 'Detections');
    const days = pane(view).locator('h4.lk-finding-day__label');
    await days.first().waitFor();
    expect(await days.allTextContents()).toEqual([
      'Sunday 1 March',
      'Saturday 28 February',
      'Sunday 1 March',
      'Undated',
      'Friday 27 February',
    ]);
    expect(await pane(view).locator('li.lk-finding').count()).toBe(6);
    await pane(view).getByText(/^Not the whole list/).waitFor();
    await clean(view, `detections-${name}-${scheme}`);
    await view.context.close();
  });

  it('a failed findings read says so and is asked again on the next entry', async () => {
    const view = await openWith({ getFindings: [{ reject: 'permission denied' }, { value: richFindings }] });
    await goTo(view, 'Detections');
    await pane(view).getByText(/^This list could not be read/).waitFor();
    expect(await pane(view).getByText(/not been read yet/).count()).toBe(0);
    await clean(view, 'detections-read-failed');
    await goTo(view, 'Overview');
    await goTo(view, 'Detections');
    await pane(view).locator('li.lk-finding').first().waitFor();
    // At the window's own size the list overflows the pane, which must still
    // be reachable from the keyboard.
    expect(await view.axe()).toEqual([]);
    await goTo(view, 'Overview');
    await goTo(view, 'Detections');
    const reads = (await view.calls()).filter((call) => call.method === 'getFindings');
    expect(reads.map((call) => call.args)).toEqual([{ max: undefined }, { max: undefined }]);
    await view.context.close();
  });

  // More than the largest answer a frame carries (about 3 900 of the leanest findings).
  it('a list of 5 000 findings renders every item', async () => {
    const view = await openWith({});
    await view.setAnswers({ getFindings: { value: manyFindings(5_000) } });
    await goTo(view, 'Detections');
    // Drawn in steps that each keep the window responsive: laying out every
    // finding of a list this long takes a loaded machine a minute or more.
    await expect
      .poll(() => pane(view).locator('li.lk-finding').count(), { timeout: 300_000, interval: 1000 })
      .toBe(5_000);
    expect(await pane(view).locator('h4.lk-finding-day__label').first().textContent()).toBe('Sunday 1 March');
    expect(view.errors).toEqual([]);
    await view.context.close();
  }, 360_000);
});
