// Renders the findings list in the browser and records how long the first
// render takes (until React has committed, and until the next frame has been
// painted) and how long a render again with a later clock takes, as a status
// read causes.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { FindingsList } from '../../src/areas/detections/findings-list';
import { manyFindings } from '../../tests/fixtures/findings';
import '../../src/styles/larkspire.css';

const now = Date.parse('2026-03-01T09:00:00Z');

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
};

async function measure(count: number, runs: number) {
  const findings = manyFindings(count);
  const committed: number[] = [];
  const painted: number[] = [];
  const again: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    const start = performance.now();
    flushSync(() => root.render(<FindingsList findings={findings} now={now} locale="en-GB" />));
    committed.push(performance.now() - start);
    await nextFrame();
    painted.push(performance.now() - start);
    const before = performance.now();
    flushSync(() => root.render(<FindingsList findings={findings} now={now + 1000} locale="en-GB" />));
    again.push(performance.now() - before);
    if (host.querySelectorAll('li.lk-finding').length !== count) throw new Error('not every finding was drawn');
    root.unmount();
    host.remove();
    await nextFrame();
  }
  return { count, runs, committed: median(committed), painted: median(painted), again: median(again) };
}

async function main() {
  const counts = new URLSearchParams(location.search).get('counts') ?? '100,1000,10000';
  const results = [];
  for (const count of counts.split(',').map(Number)) results.push(await measure(count, count >= 10_000 ? 5 : 9));
  (window as unknown as { benchResult: unknown }).benchResult = results;
}

main().catch((error: unknown) => {
  (window as unknown as { benchResult: unknown }).benchResult = { error: String(error) };
});
