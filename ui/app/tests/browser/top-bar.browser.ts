// The top bar's "Check now" in the page's own fonts: it keeps its box while a
// read runs, so its left edge stays put at every read, and it is named by the
// text it shows, nothing more. The Overview's own "Check now" is checked
// alongside it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import calm from '../fixtures/calm-snapshot.json';
import { startSession, type PageView, type Session } from './harness';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

interface BarLook {
  reading: string | null;
  busy: string | null;
  disabled: boolean;
  /** What is drawn on the button, as the user sees it. */
  shown: string;
  boxes: Record<'bar' | 'wordmark' | 'button' | 'banner', Box>;
}

async function look(view: PageView): Promise<BarLook> {
  return view.page.evaluate(() => {
    const box = (selector: string) => {
      const rect = document.querySelector(selector)!.getBoundingClientRect();
      return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
    };
    const button = document.querySelector<HTMLButtonElement>('.lk-app__bar button')!;
    return {
      reading: button.getAttribute('data-reading'),
      busy: button.getAttribute('aria-busy'),
      disabled: button.disabled,
      shown: button.innerText,
      boxes: {
        bar: box('.lk-app__bar'),
        wordmark: box('.lk-app__wordmark'),
        button: box('.lk-app__bar button'),
        banner: box('.lk-banner__act button'),
      },
    };
  });
}

/** The bar's button as the accessibility tree has it: role, name and any text of its own. */
async function barTree(view: PageView): Promise<string> {
  return view.page.locator('.lk-app__actions').ariaSnapshot();
}

describe('the top bar’s Check now', () => {
  it.each([
    { width: 480, height: 400 },
    { width: 1000, height: 760 },
    { width: 1400, height: 900 },
  ])('at $width x $height keeps its box, and the bar’s, through a read and back', async (viewport) => {
    const view = await session.open({ viewport, answers: { getStatusSnapshot: { value: calm } } });
    await view.page.getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    await view.page.evaluate(async () => {
      await Promise.all([document.fonts.load('600 15px Inter'), document.fonts.load('700 15px "DM Sans"')]);
      await document.fonts.ready;
    });
    const bar = view.page.locator('.lk-app__bar');
    // The page's own once-a-second reads take whatever answer is set, as the
    // clicks' reads do, and may start or end the reading state before a click
    // lands; so each click takes the button by its role, whatever it shows.
    const button = bar.getByRole('button');

    const idle = await look(view);
    expect(idle).toMatchObject({ reading: null, busy: null, disabled: false, shown: 'Check now' });
    expect(await barTree(view)).toBe('- button "Check now"');

    // A read that never answers holds the button in its reading state...
    await view.setAnswers({ getStatusSnapshot: { hang: true } });
    await button.click();
    await bar.locator('button[data-reading="true"]').waitFor();
    const reading = await look(view);
    expect(reading).toMatchObject({ reading: 'true', busy: 'true', disabled: false, shown: 'Reading…' });
    expect(await barTree(view)).toBe('- button "Reading…"');
    await view.screenshot(`top-bar-reading-${viewport.width}x${viewport.height}`);
    expect(reading.boxes).toEqual(idle.boxes);

    // ...until one that answers ends it.
    await view.setAnswers({ getStatusSnapshot: { value: calm } });
    await button.click();
    await bar.locator('button:not([data-reading])').waitFor();
    const after = await look(view);
    expect(after).toMatchObject({ reading: null, busy: null, disabled: false, shown: 'Check now' });
    expect(await barTree(view)).toBe('- button "Check now"');
    expect(after.boxes).toEqual(idle.boxes);

    await view.screenshot(`top-bar-${viewport.width}x${viewport.height}`);
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});
