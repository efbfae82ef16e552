// The page's browser harness: Debian's chromium over the built page, served
// on loopback with the policy header, with a mock bridge, the clock, time
// zone and locale pinned, axe-core and screenshots.
//
//   const session = await startSession();            // beforeAll
//   const view = await session.open({ answers: { getStatusSnapshot: { reject: 'refused' } } });
//   await view.page.getByRole('heading', { name: 'Overview' }).waitFor();
//   expect(await view.axe()).toEqual([]);
//   await view.screenshot('overview-refused');
//   await session.close();                            // afterAll
import { readFile, mkdir } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { inject } from 'vitest';
import calmSnapshot from '../fixtures/calm-snapshot.json';
import emptyFindings from '../fixtures/findings-empty.json';
import { launchChromium } from './chromium';
import {
  installMockBridge,
  type MockAnswers,
  type MockCall,
  type MockSetup,
  type MockState,
} from './mock-bridge';
import { testOutputDir } from './page-build';

/** The instant the clock is pinned to unless a test says otherwise: the fixtures' generated_at. */
export const defaultNow = Date.parse('2026-03-01T09:00:00Z');

export const defaultAnswers: MockAnswers = {
  getStatusSnapshot: { value: calmSnapshot },
  getFindings: { value: emptyFindings },
  controlReachable: { value: null },
  pickScanTarget: { value: null },
  cancelScan: { value: null },
};

export interface OpenOptions {
  /** "/" is the shipped page; "/gallery/" the primitives gallery. */
  path?: string;
  /** Answers merged over `defaultAnswers`, per method. */
  answers?: MockAnswers;
  /** False: the page starts without `window.__larkspire`. */
  bridge?: boolean;
  /** Local-storage items set before the page's scripts run (e.g. the theme). */
  storage?: Record<string, string>;
  colorScheme?: 'light' | 'dark';
  forcedColors?: 'active' | 'none';
  reducedMotion?: 'reduce' | 'no-preference';
  viewport?: { width: number; height: number };
  /**
   * "fixed": Date is pinned at `now` and timers run in real time (the default);
   * "controlled": Date and timers are the test's, moved with `page.clock`;
   * "real": nothing is pinned.
   */
  clock?: 'fixed' | 'controlled' | 'real';
  now?: number;
  /** Wait for the page's load event (default) or only for the response. */
  waitUntil?: 'load' | 'commit';
}

export interface PageView {
  page: Page;
  context: BrowserContext;
  /** The bridge calls so far, in order. */
  calls(): Promise<MockCall[]>;
  /** Replaces the answers of the given methods from now on (their lists start again). */
  setAnswers(answers: MockAnswers): Promise<void>;
  /** Policy violations reported in the page so far. */
  violations(): Promise<MockState['violations']>;
  /** Uncaught errors and console errors of the page so far. */
  errors: string[];
  /** axe-core over the page as it is now: the wcag2a and wcag2aa violations. */
  axe(): Promise<AxeViolation[]>;
  /** Saves a full-page screenshot as NAME.png in the screenshot folder; returns its path. */
  screenshot(name: string): Promise<string>;
}

export interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  targets: string[];
}

export interface Session {
  browser: Browser;
  open(options?: OpenOptions): Promise<PageView>;
  close(): Promise<void>;
}

// Browser notices that the page causes by design: the document repeats the
// whole policy in its meta element, where frame-ancestors has no effect (the
// header carries it).
const expectedNotices = [/'frame-ancestors' is ignored when delivered via a <meta> element/];

const require = createRequire(import.meta.url);
let axeSource: Promise<string> | undefined;

function loadAxe(): Promise<string> {
  axeSource ??= readFile(require.resolve('axe-core/axe.min.js'), 'utf8');
  return axeSource;
}

export function screenshotDir(): string {
  return join(testOutputDir(), 'screenshots');
}

export async function startSession(): Promise<Session> {
  const origin = inject('pageOrigin');
  const browser = await launchChromium();
  const contexts: BrowserContext[] = [];

  async function open(options: OpenOptions = {}): Promise<PageView> {
    const context = await browser.newContext({
      locale: 'en-GB',
      timezoneId: 'UTC',
      viewport: options.viewport ?? { width: 1000, height: 760 },
      colorScheme: options.colorScheme ?? 'light',
      forcedColors: options.forcedColors ?? 'none',
      reducedMotion: options.reducedMotion ?? 'no-preference',
      serviceWorkers: 'block',
    });
    // Every locator wait and action ends as soon as the page is ready for it;
    // the limit only stops a hang, with room for a loaded two-core machine.
    context.setDefaultTimeout(120_000);
    contexts.push(context);
    const setup: MockSetup = {
      bridge: options.bridge ?? true,
      answers: { ...defaultAnswers, ...options.answers },
      storage: options.storage ?? {},
    };
    await context.addInitScript(installMockBridge, setup);
    const page = await context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'error' && !expectedNotices.some((n) => n.test(message.text()))) {
        errors.push(message.text());
      }
    });

    const clock = options.clock ?? 'fixed';
    const now = options.now ?? defaultNow;
    if (clock === 'fixed') await page.clock.setFixedTime(now);
    else if (clock === 'controlled') await page.clock.install({ time: now });

    await page.goto(origin + (options.path ?? '/'), { waitUntil: options.waitUntil ?? 'load' });

    // Page-side expressions: evaluated through the debugging protocol, which
    // the page's policy does not restrict, unlike eval inside the page.
    const state = `window[Symbol.for('larkspire.mock')]`;

    return {
      page,
      context,
      errors,
      calls: () => page.evaluate<MockCall[]>(`${state}.calls`),
      violations: () => page.evaluate<MockState['violations']>(`${state}.violations`),
      setAnswers: async (answers) => {
        await page.evaluate((next) => {
          const mock = (window as unknown as Record<symbol, MockState>)[Symbol.for('larkspire.mock')]!;
          mock.answers = { ...mock.answers, ...next };
          for (const method of Object.keys(next)) delete mock.counts[method];
        }, answers);
      },
      axe: async () => {
        await page.evaluate(await loadAxe());
        return page.evaluate(async () => {
          type Violation = { id: string; impact?: string | null; help: string; nodes: { target: unknown }[] };
          type Axe = { run: (context: unknown, options: unknown) => Promise<{ violations: Violation[] }> };
          const axe = (window as unknown as { axe: Axe }).axe;
          const result = await axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa'] },
          });
          return result.violations.map((v) => ({
            id: v.id,
            impact: v.impact ?? null,
            help: v.help,
            targets: v.nodes.map((n) => String(n.target)),
          }));
        });
      },
      screenshot: async (name) => {
        await mkdir(screenshotDir(), { recursive: true });
        const path = join(screenshotDir(), `${name}.png`);
        await page.screenshot({ path, fullPage: true, animations: 'disabled' });
        return path;
      },
    };
  }

  return {
    browser,
    open,
    close: async () => {
      for (const context of contexts) await context.close().catch(() => undefined);
      await browser.close();
    },
  };
}
