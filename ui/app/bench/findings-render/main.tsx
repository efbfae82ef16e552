// Renders the findings list in the browser and records how long the first
// render takes (until React has committed, and until the next frame has been
// painted), how long until every finding is in the document, and how long
// the page clock ticking a second on takes, as after a status read.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { FindingsList } from '../../src/areas/detections/findings-list';
import { createPageClock } from '../../src/shared/page-clock';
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
  const built: number[] = [];
  const again: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    // The page clock reads the time the bench gives it.
    let time = now;
    const clock = createPageClock(() => time);
    const items = host.getElementsByClassName('lk-finding');
    const start = performance.now();
    flushSync(() => root.render(<FindingsList findings={findings} now={clock} locale="en-GB" />));
    committed.push(performance.now() - start);
    await nextFrame();
    painted.push(performance.now() - start);
    while (items.length < count) await nextFrame();
    built.push(performance.now() - start);
    const before = performance.now();
    time = now + 1000;
    flushSync(() => clock.tick());
    again.push(performance.now() - before);
    if (items.length !== count) throw new Error('not every finding was drawn');
    root.unmount();
    host.remove();
    await nextFrame();
  }
  return {
    count,
    runs,
    committed: median(committed),
    painted: median(painted),
    built: median(built),
    again: median(again),
  };
}

async function main() {
  const counts = new URLSearchParams(location.search).get('counts') ?? '100,1000,5000';
  const results = [];
  // A long list takes seconds until every finding is in the document: fewer runs.
  for (const count of counts.split(',').map(Number)) results.push(await measure(count, count >= 5000 ? 3 : 9));
  (window as unknown as { benchResult: unknown }).benchResult = results;
}

main().catch((error: unknown) => {
  (window as unknown as { benchResult: unknown }).benchResult = { error: String(error) };
});
