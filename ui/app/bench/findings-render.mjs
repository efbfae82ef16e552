#!/usr/bin/env node
// The findings list in Debian's chromium, measured two ways in one run:
//
// 1. The list alone, for 100, 1000 and 5 000 findings (`--counts` names
//    others): a production bundle of the list, the median first render
//    (React's commit, then the next painted frame), the page clock moving on
//    a second as a status read does ("render again") and the time until every
//    finding is in the document, in milliseconds.
// 2. The whole built page at 1000×760 with a stand-in bridge that answers in a
//    task of its own, as the host does, and a snapshot whose generated_at moves
//    on every read: clicking "Detections" with 10 and 5 000 findings (and an
//    empty list), from the click to the first finding painted, the longest
//    main-thread task from the click to the whole list built, and the
//    main-thread long-task time (tasks of 50 ms or more) during 6 s of focused
//    polling with the list shown. Tasks are read from a Chromium trace.
//
//   cd ui/app && node bench/findings-render.mjs [--counts 100,1000,5000] [--page-runs 5]
import { createServer as createHttpServer } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build, createServer as createViteServer } from 'vite';

const appDir = fileURLToPath(new URL('..', import.meta.url));
const listRoot = fileURLToPath(new URL('./findings-render/', import.meta.url));

function flag(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
}
const counts = flag('--counts', '100,1000,5000');
const pageRuns = Number(flag('--page-runs', '5'));

const small = 10;
const large = 5000;
const pollSeconds = 6;
const longTaskMs = 50;

// The harness's own pieces (chromium, the policy-serving page server, the
// fixtures), loaded from their TypeScript sources. Vite's server sets
// NODE_ENV to development, which would make the builds below development
// builds of React.
const nodeEnv = process.env.NODE_ENV;
const vite = await createViteServer({
  root: appDir,
  configFile: false,
  logLevel: 'warn',
  appType: 'custom',
  server: { middlewareMode: true, hmr: false, ws: false },
  optimizeDeps: { noDiscovery: true, include: [] },
});
const { launchChromium } = await vite.ssrLoadModule('/tests/browser/chromium.ts');
const { startPageServer } = await vite.ssrLoadModule('/tests/browser/page-server.ts');
const { manyFindings, emptyFindings } = await vite.ssrLoadModule('/tests/fixtures/findings.ts');
const { calmSnapshot } = await vite.ssrLoadModule('/tests/fixtures/snapshots.ts');
await vite.close();
if (nodeEnv === undefined) delete process.env.NODE_ENV;
else process.env.NODE_ENV = nodeEnv;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
};

// ---- 1. the list alone

async function listAlone(browser) {
  const out = await mkdtemp(join(tmpdir(), 'larkspire-bench-'));
  try {
    await build({
      root: listRoot,
      configFile: false,
      logLevel: 'warn',
      base: './',
      plugins: [react()],
      build: { outDir: out, emptyOutDir: true, chunkSizeWarningLimit: 4096 },
    });
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
    const server = createHttpServer(async (request, response) => {
      const path = new URL(request.url ?? '/', 'http://loopback').pathname;
      const file = normalize(join(out, path === '/' ? 'index.html' : path));
      if (!file.startsWith(out + sep)) return response.writeHead(403).end();
      try {
        const body = await readFile(file);
        response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' }).end(body);
      } catch {
        response.writeHead(404).end();
      }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      const context = await browser.newContext({ locale: 'en-GB', timezoneId: 'UTC', viewport: { width: 1000, height: 760 } });
      const page = await context.newPage();
      await page.goto(`http://127.0.0.1:${server.address().port}/?counts=${counts}`);
      const results = await page.waitForFunction(() => window.benchResult, undefined, { timeout: 600_000, polling: 200 });
      const value = await results.jsonValue();
      if (!Array.isArray(value)) throw new Error(JSON.stringify(value));
      await context.close();
      console.log('the list alone');
      console.log('findings  runs  first render (ms)  painted (ms)  render again (ms)  all drawn (ms)');
      for (const r of value) {
        console.log(
          `${String(r.count).padStart(8)}  ${String(r.runs).padStart(4)}  ${r.committed.toFixed(1).padStart(17)}  ${r.painted.toFixed(1).padStart(12)}  ${r.again.toFixed(1).padStart(17)}  ${r.built.toFixed(1).padStart(14)}`,
        );
      }
    } finally {
      server.close();
    }
  } finally {
    await rm(out, { recursive: true, force: true });
  }
}

// ---- 2. the whole page

// Installed before the page's scripts: the bridge, answering every call in a
// task of its own with a fresh parse of the answer's JSON text (the host sends
// text), and the bench's record of the reads.
function installBenchBridge({ snapshotText, findingsText }) {
  if (window.top !== window) return;
  const bench = { reads: [] };
  Object.defineProperty(window, Symbol.for('larkspire.bench'), { value: bench });
  const later = (make) => new Promise((resolve) => setTimeout(() => resolve(make()), 0));
  const bridge = Object.freeze({
    getStatusSnapshot: () => {
      bench.reads.push(performance.now());
      return later(() => {
        const snapshot = JSON.parse(snapshotText);
        snapshot.generated_at = new Date().toISOString();
        return snapshot;
      });
    },
    getFindings: () => later(() => JSON.parse(findingsText)),
    controlReachable: () => later(() => null),
    startScan: () => later(() => null),
    scanProgress: () => later(() => null),
    cancelScan: () => later(() => null),
    pickScanTarget: () => later(() => null),
  });
  Object.defineProperty(window, '__larkspire', { value: bridge, writable: false, configurable: false });
}

// Marks, in the page, the click on "Detections", the frame after the first
// finding (or the empty-list note) was drawn and the frame after the whole
// list is in the document.
function watchDetections(expected) {
  const bench = window[Symbol.for('larkspire.bench')];
  const afterPaint = (name) =>
    requestAnimationFrame(() =>
      setTimeout(() => {
        performance.mark(name);
        bench[name] = performance.now();
      }, 0),
    );
  document.addEventListener(
    'click',
    (event) => {
      const item = event.target instanceof Element ? event.target.closest('.lk-nav__item') : null;
      if (item?.textContent === 'Detections' && bench.click === undefined) {
        performance.mark('lk-bench-click');
        bench.click = performance.now();
      }
    },
    true,
  );
  // Counted from what each mutation adds and removes: reading a live
  // collection's length walks the whole document again at every step, and
  // that would be the bench's own cost inside the tasks it measures.
  const findingsIn = (node) =>
    node instanceof Element ? (node.classList.contains('lk-finding') ? 1 : 0) + node.getElementsByClassName('lk-finding').length : 0;
  let items = 0;
  let first = false;
  const look = (records) => {
    for (const record of records) {
      for (const node of record.addedNodes) items += findingsIn(node);
      for (const node of record.removedNodes) items -= findingsIn(node);
    }
    // Each area opens in a pane element of its own: looked up each time,
    // and read only for the empty list (its text is the whole list's).
    const pane = expected === 0 ? document.getElementById('lk-pane') : null;
    const empty = pane !== null && pane.textContent.includes('Nothing is being reported');
    const shown = expected === 0 ? (empty ? 0 : -1) : items;
    if (!first && (expected === 0 ? shown === 0 : shown > 0)) {
      first = true;
      afterPaint('lk-bench-first');
    }
    if (shown === expected) {
      observer.disconnect();
      bench.shown = shown;
      afterPaint('lk-bench-built');
    }
  };
  const observer = new MutationObserver(look);
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
}

// Tasks and the bench's marks only: with devtools.timeline on, Chromium
// counts the whole layout tree for every layout it records, which at
// thousands of findings is most of what a small change then costs.
const traceCategories = ['toplevel', 'blink.user_timing'];
const taskNames = new Set(['ThreadControllerImpl::RunTask', 'RunTask']);

/** The renderer main thread's tasks and the bench's marks, in microseconds of trace time. */
function readTrace(buffer) {
  const events = JSON.parse(buffer.toString('utf8')).traceEvents ?? [];
  const marks = new Map();
  for (const event of events) {
    if (event.cat?.includes('blink.user_timing') && event.name?.startsWith('lk-bench-') && !marks.has(event.name)) {
      marks.set(event.name, event);
    }
  }
  const anchor = marks.get('lk-bench-click');
  if (anchor === undefined) throw new Error('the trace has no click mark');
  const tasks = [];
  for (const e of events
    .filter((e) => e.ph === 'X' && taskNames.has(e.name) && e.pid === anchor.pid && e.tid === anchor.tid)
    .sort((a, b) => a.ts - b.ts)) {
    const task = { start: e.ts, end: e.ts + (e.dur ?? 0), ms: (e.dur ?? 0) / 1000 };
    // A task run inside another (a nested loop) is part of the outer one.
    if (tasks.length === 0 || task.start >= tasks[tasks.length - 1].end) tasks.push(task);
  }
  const at = (name) => {
    const mark = marks.get(name);
    if (mark === undefined) throw new Error(`the trace has no mark ${name}`);
    return mark.ts;
  };
  return { tasks, at };
}

async function pageRun(browser, origin, count) {
  const findings = count === 0 ? emptyFindings : manyFindings(count);
  const context = await browser.newContext({
    locale: 'en-GB',
    timezoneId: 'UTC',
    viewport: { width: 1000, height: 760 },
    serviceWorkers: 'block',
  });
  try {
    await context.addInitScript(installBenchBridge, {
      snapshotText: JSON.stringify(calmSnapshot),
      findingsText: JSON.stringify(findings),
    });
    const page = await context.newPage();
    await page.goto(`${origin}/`, { waitUntil: 'load' });
    const detections = page.locator('nav.lk-nav').getByRole('button', { name: 'Detections', exact: true });
    await detections.waitFor();
    await page.waitForTimeout(1000);
    await page.evaluate(watchDetections, count);
    const box = await detections.boundingBox();
    await browser.startTracing(page, { categories: traceCategories });
    let trace;
    try {
      // Plain input at the item, as a user's click arrives.
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page
        .waitForFunction(() => window[Symbol.for('larkspire.bench')]['lk-bench-built'] !== undefined, undefined, {
          timeout: 300_000,
          polling: 100,
        })
        .catch(async (error) => {
          const drawn = await page.evaluate(() => document.getElementsByClassName('lk-finding').length);
          throw new Error(`${count} findings: ${drawn} drawn after 300 s (${error})`);
        });
      await page.waitForTimeout(1000);
      await page.evaluate(() => performance.mark('lk-bench-poll-start'));
      await page.waitForTimeout(pollSeconds * 1000);
      await page.evaluate(() => performance.mark('lk-bench-poll-end'));
    } finally {
      trace = await browser.stopTracing();
    }
    const bench = await page.evaluate(() => {
      const b = window[Symbol.for('larkspire.bench')];
      return { click: b.click, first: b['lk-bench-first'], reads: b.reads, shown: b.shown };
    });
    if (bench.shown !== count) throw new Error(`${count} findings: ${bench.shown} in the document`);
    const { tasks, at } = readTrace(trace);
    const click = at('lk-bench-click');
    const built = at('lk-bench-built');
    const pollStart = at('lk-bench-poll-start');
    const pollEnd = at('lk-bench-poll-end');
    const untilBuilt = tasks.filter((t) => t.end > click && t.start < built);
    const polling = tasks.filter((t) => t.start >= pollStart && t.start < pollEnd);
    const pollStartMs = bench.click + (pollStart - click) / 1000;
    const pollEndMs = bench.click + (pollEnd - click) / 1000;
    return {
      first: bench.first - bench.click,
      longest: Math.max(0, ...untilBuilt.map((t) => t.ms)),
      built: (built - click) / 1000,
      longTasks: polling.filter((t) => t.ms >= longTaskMs).reduce((sum, t) => sum + t.ms, 0),
      busy: polling.reduce((sum, t) => sum + t.ms, 0),
      reads: bench.reads.filter((r) => r >= pollStartMs && r < pollEndMs).length,
    };
  } finally {
    await context.close();
  }
}

async function wholePage(browser) {
  const out = await mkdtemp(join(tmpdir(), 'larkspire-bench-page-'));
  try {
    await build({ root: appDir, configFile: join(appDir, 'vite.config.ts'), logLevel: 'warn', build: { outDir: out, emptyOutDir: true } });
    const server = await startPageServer({ '/': out });
    try {
      const rows = new Map();
      for (const count of [small, large, 0]) rows.set(count, []);
      // Taking turns, so a busier moment of the machine hits every count.
      for (let run = 0; run < pageRuns; run += 1) {
        for (const count of rows.keys()) rows.get(count).push(await pageRun(browser, server.origin, count));
      }
      const figure = (count, key) => median(rows.get(count).map((r) => r[key]));
      console.log('');
      console.log(`the whole page, 1000×760, clicking "Detections" (median of ${pageRuns} runs)`);
      console.log(
        'findings  first painted (ms)  list built (ms)  longest task (ms)  polling: long tasks (ms)  busy (ms)  reads',
      );
      for (const count of [0, small, large]) {
        console.log(
          `${String(count).padStart(8)}  ${figure(count, 'first').toFixed(1).padStart(18)}  ${figure(count, 'built').toFixed(1).padStart(15)}  ${figure(count, 'longest').toFixed(1).padStart(17)}  ${figure(count, 'longTasks').toFixed(1).padStart(24)}  ${figure(count, 'busy').toFixed(1).padStart(9)}  ${String(figure(count, 'reads')).padStart(5)}`,
        );
      }
      const firstRatio = figure(large, 'first') / figure(small, 'first');
      const longTasks = figure(large, 'longTasks');
      const emptyLongTasks = figure(0, 'longTasks');
      console.log(`first finding painted, ${large} against ${small}: ${firstRatio.toFixed(2)}× (target ≤ 3×)`);
      console.log(
        `longest task from the click to the whole list built, ${large}: ${figure(large, 'longest').toFixed(1)} ms (target < 100 ms)`,
      );
      console.log(
        `long-task time in ${pollSeconds} s of focused polling, ${large} against an empty list: ${longTasks.toFixed(1)} ms against ${emptyLongTasks.toFixed(1)} ms` +
          (emptyLongTasks > 0 ? `, ${(longTasks / emptyLongTasks).toFixed(2)}×` : '') +
          ' (target ≤ 1.5×); main thread busy ' +
          `${(figure(large, 'busy') / figure(0, 'busy')).toFixed(2)}×`,
      );
    } finally {
      await server.close();
    }
  } finally {
    await rm(out, { recursive: true, force: true });
  }
}

const browser = await launchChromium();
try {
  await listAlone(browser);
  await wholePage(browser);
} finally {
  await browser.close();
}
