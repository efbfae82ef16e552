#!/usr/bin/env node
// First render of the findings list in Debian's chromium, for 100, 1000 and
// 10 000 findings: builds a production bundle of the list, serves it on
// loopback and prints the median times in milliseconds.
//
//   cd ui/app && node bench/findings-render.mjs [--counts 100,1000,10000]
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const root = fileURLToPath(new URL('./findings-render/', import.meta.url));
const countsFlag = process.argv.indexOf('--counts');
const counts = countsFlag > 0 ? process.argv[countsFlag + 1] : '100,1000,10000';

const out = await mkdtemp(join(tmpdir(), 'larkspire-bench-'));
await build({
  root,
  configFile: false,
  logLevel: 'warn',
  base: './',
  plugins: [react()],
  build: { outDir: out, emptyOutDir: true, chunkSizeWarningLimit: 4096 },
});

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
const server = createServer(async (request, response) => {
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
const { port } = server.address();

const browser = await chromium.launch({
  executablePath: process.env.LARKSPIRE_CHROMIUM ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--lang=en-GB'],
  headless: true,
});
try {
  const context = await browser.newContext({ locale: 'en-GB', timezoneId: 'UTC', viewport: { width: 1000, height: 760 } });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${port}/?counts=${counts}`);
  const results = await page.waitForFunction(() => window.benchResult, undefined, { timeout: 600_000, polling: 200 });
  const value = await results.jsonValue();
  if (!Array.isArray(value)) throw new Error(JSON.stringify(value));
  console.log('findings  runs  first render (ms)  painted (ms)  render again (ms)');
  for (const r of value) {
    console.log(
      `${String(r.count).padStart(8)}  ${String(r.runs).padStart(4)}  ${r.committed.toFixed(1).padStart(17)}  ${r.painted.toFixed(1).padStart(12)}  ${r.again.toFixed(1).padStart(17)}`,
    );
  }
} finally {
  await browser.close();
  server.close();
  await rm(out, { recursive: true, force: true });
}
