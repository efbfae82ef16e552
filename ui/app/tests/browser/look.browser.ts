// Rough edges that only a real layout shows: navigation badges inside their
// items, beside their labels and ending at one edge, a long escaped label in
// the loss list wrapping before its value is squeezed, and one marker per
// finding and per explanation step. Each at the window's default and smallest
// size, in both palettes, with a screenshot taken before the checks, so a
// failing run still shows what went wrong.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import calm from '../fixtures/calm-snapshot.json';
import rich from '../fixtures/rich-snapshot.json';
import zeroSections from '../fixtures/zero-sections-snapshot.json';
import { richFindings } from '../fixtures/findings';
import { copyOf, richSnapshot } from '../fixtures/snapshots';
import { startSession, type PageView, type Session } from './harness';
import type { MockAnswers } from './mock-bridge';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

type Scheme = 'light' | 'dark';
const sizes = [
  { width: 1000, height: 760 },
  { width: 480, height: 400 },
] as const;
const windows: [number, number, Scheme][] = [];
for (const { width, height } of sizes) for (const scheme of ['light', 'dark'] as const) windows.push([width, height, scheme]);

async function openAt(answers: MockAnswers, width: number, height: number, scheme: Scheme): Promise<PageView> {
  const view = await session.open({ answers, viewport: { width, height }, colorScheme: scheme });
  await view.page.locator('#lk-pane').waitFor();
  // Measured in the page's own fonts: a wider fallback font on a loaded
  // machine would push a badge out of line.
  await view.page.evaluate(async () => {
    await Promise.all([document.fonts.load('15px Inter'), document.fonts.load('700 15px "DM Sans"')]);
    await document.fonts.ready;
  });
  return view;
}

async function goTo(view: PageView, label: string): Promise<void> {
  await view.page.locator('nav.lk-nav').getByRole('button', { name: label, exact: true }).click();
}

/** Scrolls `scroller` so that the first `target` (whose text begins with `text`, when given) stands at its top. */
async function scrollTo(view: PageView, scroller: string, target: string, text?: string): Promise<void> {
  await view.page.evaluate(
    ([scrollerSelector, targetSelector, targetText]) => {
      const box = document.querySelector(scrollerSelector)!;
      const element = [...document.querySelectorAll(targetSelector)].find(
        (candidate) => targetText === undefined || candidate.textContent?.startsWith(targetText),
      )!;
      box.scrollTop += element.getBoundingClientRect().top - box.getBoundingClientRect().top;
    },
    [scroller, target, text] as const,
  );
}

/** Quarantine and response both installed and not enabled: two long badges beside labels of different lengths. */
const notEnabled = copyOf(richSnapshot);
for (const entry of notEnabled.capabilities.entries)
  if (entry.capability === 'quarantine' || entry.capability === 'response') {
    entry.state = 'installed';
    delete entry.reason;
  }

describe('navigation badges', () => {
  const fixtures = { 'zero-sections': zeroSections, rich, 'not-enabled': notEnabled } as const;
  const cases: [keyof typeof fixtures, number, number, Scheme][] = [];
  for (const name of Object.keys(fixtures) as (keyof typeof fixtures)[])
    for (const [width, height, scheme] of windows) cases.push([name, width, height, scheme]);

  it.each(cases)('%s snapshot at %i x %i, %s palette', async (name, width, height, scheme) => {
    const view = await openAt({ getStatusSnapshot: { value: fixtures[name] } }, width, height, scheme);
    const badges = await view.page.evaluate(() =>
      [...document.querySelectorAll('.lk-nav__badge')].map((badge) => {
        const button = badge.closest('.lk-nav__item')!;
        const item = button.getBoundingClientRect();
        const own = badge.getBoundingClientRect();
        const label = document.createRange();
        label.selectNodeContents(button);
        label.setEndBefore(badge);
        const text = label.getBoundingClientRect();
        return {
          label: button.textContent,
          inside:
            own.left >= item.left - 0.5 &&
            own.right <= item.right + 0.5 &&
            own.top >= item.top - 0.5 &&
            own.bottom <= item.bottom + 0.5,
          // Beside its label, not on a line of its own below it.
          besideLabel: own.top < text.bottom && own.bottom > text.top && own.left >= text.right - 0.5,
          right: own.right,
        };
      }),
    );
    await scrollTo(view, '.lk-nav', '.lk-nav__group[data-group="capability"]');
    await view.screenshot(`look-nav-${name}-${width}x${height}-${scheme}`);
    expect(badges.length).toBeGreaterThan(0);
    for (const badge of badges) expect(badge, badge.label ?? '').toMatchObject({ inside: true, besideLabel: true });
    if (width === 1000) {
      // In the side navigation every item is as wide as the navigation.
      const rights = badges.map((badge) => badge.right);
      expect(Math.max(...rights) - Math.min(...rights)).toBeLessThan(0.5);
    }
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});

describe('field lists in Reporting, with a long escaped loss source', () => {
  it.each(windows)('at %i x %i, %s palette', async (width, height, scheme) => {
    const view = await openAt({ getStatusSnapshot: { value: rich } }, width, height, scheme);
    await goTo(view, 'Reporting');
    await view.page.getByRole('heading', { level: 2, name: 'What was missed' }).waitFor();
    const lists = await view.page.evaluate(() => {
      const lineHeight = (element: Element) => Number.parseFloat(getComputedStyle(element).lineHeight);
      const oneLine = (element: Element) => element.getBoundingClientRect().height < 1.5 * lineHeight(element);
      const textWidth = (element: Element) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        return range.getBoundingClientRect().width;
      };
      return [...document.querySelectorAll('#lk-pane dl.lk-field-list')].map((list) => {
        const labels = [...list.querySelectorAll(':scope > .lk-field > dt')];
        const values = [...list.querySelectorAll(':scope > .lk-field > dd')];
        return {
          loss: list.closest('section')!.querySelector('h2')?.textContent === 'What was missed',
          width: list.getBoundingClientRect().width,
          labelColumn: labels[0]!.getBoundingClientRect().width,
          labelsOnOneLine: labels.every(oneLine),
          widestLabel: Math.max(...labels.map(textWidth)),
          labelsOverflow: labels.some((label) => label.scrollWidth > label.clientWidth + 0.5),
          valuesOnOneLine: values.map(oneLine),
        };
      });
    });
    // The small window has room for the list only, the default one for its heading too.
    if (width === 1000) await scrollTo(view, '#lk-pane', '#lk-pane h2', 'What was missed');
    else await scrollTo(view, '#lk-pane', '#lk-pane dt', 'process<U+202E>sensor');
    await view.screenshot(`look-loss-${width}x${height}-${scheme}`);
    const loss = lists.find((list) => list.loss)!;
    expect(loss.valuesOnOneLine).toEqual([true, true, true]);
    expect(loss.labelsOverflow).toBe(false);
    if (width === 1000) {
      // Two columns: at least 10rem of label, otherwise as wide as the widest label.
      for (const list of lists) expect(list.labelColumn).toBeGreaterThanOrEqual(160);
      const plain = lists.filter((list) => !list.loss && list.labelsOnOneLine);
      expect(plain.length).toBeGreaterThan(5);
      for (const list of plain) expect(list.labelColumn).toBeCloseTo(Math.max(160, list.widestLabel), 0);
      // The long label wraps within its column instead of widening it.
      expect(loss.labelsOnOneLine).toBe(false);
    }
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});

describe('findings and their explanation steps', () => {
  it.each(windows)('at %i x %i, %s palette', async (width, height, scheme) => {
    const view = await openAt(
      { getStatusSnapshot: { value: calm }, getFindings: { value: richFindings } },
      width,
      height,
      scheme,
    );
    await goTo(view, 'Detections');
    await view.page.locator('ul.lk-finding__steps').first().waitFor();
    const { findings, steps } = await view.page.evaluate(() => {
      const listMarker = (item: Element) => {
        const style = getComputedStyle(item);
        return style.display === 'list-item' && (style.listStyleType !== 'none' || style.listStyleImage !== 'none');
      };
      return {
        findings: [...document.querySelectorAll('ul.lk-finding-list > li')].map((finding) => ({
          listMarker: listMarker(finding),
        })),
        steps: [...document.querySelectorAll('ul.lk-finding__steps > li')].map((step) => ({
          listMarker: listMarker(step),
          marks: step.querySelectorAll('.lk-status__mark').length,
        })),
      };
    });
    await scrollTo(view, '#lk-pane', 'ul.lk-finding__steps');
    await view.screenshot(`look-steps-${width}x${height}-${scheme}`);
    expect(findings.length).toBeGreaterThan(1);
    for (const finding of findings) expect(finding).toEqual({ listMarker: false });
    expect(steps.length).toBeGreaterThan(2);
    for (const step of steps) expect(step).toEqual({ listMarker: false, marks: 1 });
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});
