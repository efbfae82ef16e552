// The status, utility and support areas in a real browser: every area with
// each snapshot fixture in both palettes (screenshot, axe-core, no console
// error, duplicate React keys included), the copy button with and without a
// clipboard, and the theme chooser storing and applying the choice.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import calm from '../fixtures/calm-snapshot.json';
import rich from '../fixtures/rich-snapshot.json';
import zeroSections from '../fixtures/zero-sections-snapshot.json';
import { startSession, type OpenOptions, type PageView, type Session } from './harness';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

const fixtures = { rich, calm, 'zero-sections': zeroSections } as const;

// Navigation label → the heading the pane then shows first.
const areas: [string, string][] = [
  ['Overview', 'Overview'],
  ['Protection', 'Protection'],
  ['Monitoring', 'Sensors'],
  ['Reporting', 'Sent from your computer'],
  ['Privacy', 'Privacy'],
  ['Support', 'Status'],
  ['Settings', 'Settings'],
  ['About', 'About'],
];

async function openWith(snapshot: unknown, options: OpenOptions = {}): Promise<PageView> {
  const view = await session.open({ answers: { getStatusSnapshot: { value: snapshot } }, ...options });
  await view.page.locator('#lk-pane').waitFor();
  return view;
}

/**
 * Grows the window to the pane's whole content, so that a full-page
 * screenshot shows all of the area rather than the first screen of a pane
 * that scrolls on its own.
 */
async function fitToContent(view: PageView): Promise<void> {
  const height = await view.page.evaluate(() => {
    const pane = document.querySelector('#lk-pane')!;
    return Math.ceil(pane.getBoundingClientRect().top + pane.scrollHeight);
  });
  const width = view.page.viewportSize()?.width ?? 1000;
  await view.page.setViewportSize({ width, height: Math.max(760, height) });
}

async function goTo(view: PageView, label: string, heading: string): Promise<void> {
  await view.page.locator('nav.lk-nav').getByRole('button', { name: label, exact: true }).click();
  await view.page.locator('#lk-pane').getByRole('heading', { level: 2, name: heading, exact: true }).first().waitFor();
}

describe('every area with every fixture', () => {
  const cases: [keyof typeof fixtures, 'light' | 'dark'][] = [];
  for (const name of Object.keys(fixtures) as (keyof typeof fixtures)[])
    for (const scheme of ['light', 'dark'] as const) cases.push([name, scheme]);

  it.each(cases)('%s snapshot, %s palette', async (name, scheme) => {
    const view = await openWith(fixtures[name], { colorScheme: scheme });
    for (const [label, heading] of areas) {
      await goTo(view, label, heading);
      const slug = label.toLowerCase();
      await fitToContent(view);
      expect({ area: label, violations: await view.axe() }).toEqual({ area: label, violations: [] });
      await view.screenshot(`area-${slug}-${name}-${scheme}`);
    }
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});

describe('the copy button', () => {
  const copied = JSON.stringify(rich, null, 2);

  it('copies the snapshot JSON, hidden characters included, and says so', async () => {
    const view = await openWith(rich);
    await view.context.grantPermissions(['clipboard-read', 'clipboard-write'], {
      origin: new URL(view.page.url()).origin,
    });
    await goTo(view, 'Support', 'Status');
    // Located by its attribute: the button's name changes with its state.
    const button = view.page.locator('#lk-pane button[data-handoff]');
    expect(await button.textContent()).toBe('Copy snapshot');
    await button.click();
    await expect.poll(() => button.getAttribute('data-handoff')).toBe('done');
    expect(await button.textContent()).toBe('Copied');
    expect(await view.page.evaluate(() => navigator.clipboard.readText())).toBe(copied);
    expect(copied).toContain('\u202e');
    expect(view.errors).toEqual([]);
    await view.context.close();
  });

  it('without a clipboard interface it asks the user to select the text, which stays focusable', async () => {
    const view = await session.open({ answers: { getStatusSnapshot: { value: rich } } });
    await view.context.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'clipboard', { configurable: true, get: () => undefined });
    });
    await view.page.reload();
    await view.page.locator('#lk-pane').waitFor();
    await goTo(view, 'Support', 'Status');
    await view.page.getByRole('button', { name: 'Copy snapshot' }).click();
    const failed = view.page.getByRole('button', { name: 'Could not copy — select the text below' });
    await failed.waitFor();
    expect(await failed.getAttribute('data-handoff')).toBe('failed');
    await fitToContent(view);
    const json = view.page.getByLabel('Snapshot JSON');
    await json.focus();
    expect(await view.page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Snapshot JSON');
    expect(await view.axe()).toEqual([]);
    await view.screenshot('area-support-copy-failed');
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});

describe('the theme chooser', () => {
  const rootTheme = (view: PageView) => view.page.evaluate(() => document.documentElement.getAttribute('data-theme'));
  const stored = (view: PageView) => view.page.evaluate(() => localStorage.getItem('larkspire.theme'));

  it('applies and stores each choice at once, and keeps it for the next load', async () => {
    const view = await openWith(calm, { colorScheme: 'light' });
    await goTo(view, 'Settings', 'Settings');
    expect(await view.page.getByRole('radio', { name: 'System' }).isChecked()).toBe(true);

    await view.page.getByRole('radio', { name: 'Dark' }).check();
    expect(await rootTheme(view)).toBe('dark');
    expect(await stored(view)).toBe('dark');
    const darkBackground = await view.page.evaluate(() => getComputedStyle(document.querySelector('.lk-app')!).backgroundColor);

    await view.page.reload();
    await view.page.locator('#lk-pane').waitFor();
    expect(await rootTheme(view)).toBe('dark');
    await goTo(view, 'Settings', 'Settings');
    expect(await view.page.getByRole('radio', { name: 'Dark' }).isChecked()).toBe(true);

    await view.page.getByRole('radio', { name: 'System' }).check();
    expect(await rootTheme(view)).toBeNull();
    expect(await stored(view)).toBe('system');
    const systemBackground = await view.page.evaluate(
      () => getComputedStyle(document.querySelector('.lk-app')!).backgroundColor,
    );
    expect(systemBackground).not.toBe(darkBackground);
    expect(view.errors).toEqual([]);
    await view.context.close();
  });

  it('is operable from the keyboard', async () => {
    const view = await openWith(calm);
    await goTo(view, 'Settings', 'Settings');
    await view.page.getByRole('radio', { name: 'System' }).focus();
    await view.page.keyboard.press('ArrowRight');
    expect(await view.page.getByRole('radio', { name: 'Light' }).isChecked()).toBe(true);
    expect(await rootTheme(view)).toBe('light');
    await view.context.close();
  });
});
