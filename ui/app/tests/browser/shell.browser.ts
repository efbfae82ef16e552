// The shipped page against the mock bridge: start-up, the shell and its
// navigation, the failure view for each error code, the contract check, the
// polling rhythm, keyboard entry and accessibility, with screenshots.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import calmSnapshot from '../fixtures/calm-snapshot.json';
import richSnapshot from '../fixtures/rich-snapshot.json';
import zeroSectionsSnapshot from '../fixtures/zero-sections-snapshot.json';
import { defaultNow, startSession, type PageView, type Session } from './harness';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

const pane = (view: PageView) => view.page.locator('#lk-pane');
const navItem = (view: PageView, name: string) =>
  view.page.getByRole('navigation', { name: 'Areas' }).getByRole('button', { name: new RegExp(`^${name}`) });

async function snapshotReads(view: PageView): Promise<number> {
  return (await view.calls()).filter((call) => call.method === 'getStatusSnapshot').length;
}

describe('a bridge that answers', () => {
  it('shows the shell on Overview with its twelve areas, clean under axe', async () => {
    const view = await session.open();
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    expect(await view.page.locator('.lk-nav__item').count()).toBe(12);
    expect(await view.page.locator('.lk-nav__group').evaluateAll((groups) => groups.map((g) => g.dataset.group))).toEqual(
      ['status', 'capability', 'utility'],
    );
    expect(await navItem(view, 'Overview').getAttribute('aria-current')).toBe('page');
    expect(await view.axe()).toEqual([]);
    await view.screenshot('shell-overview');
    expect(view.errors).toEqual([]);
    expect(await view.violations()).toEqual([]);
    await view.context.close();
  });

  it('moves the focus to the pane on navigation and reads the findings once', async () => {
    const view = await session.open();
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    await navItem(view, 'Detections').click();
    await pane(view).getByRole('heading', { level: 2, name: 'Detections' }).waitFor();
    expect(await view.page.evaluate(() => document.activeElement?.id)).toBe('lk-pane');
    await navItem(view, 'Privacy').click();
    await navItem(view, 'Detections').click();
    await view.screenshot('shell-detections');
    expect((await view.calls()).filter((call) => call.method === 'getFindings')).toHaveLength(1);
    await view.context.close();
  });

  it('shows each chosen area from its top, by the navigation or a tile; a status read keeps the position', async () => {
    const view = await session.open({ answers: { getStatusSnapshot: { value: richSnapshot } } });
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    await view.page.evaluate(() => document.fonts.ready.then(() => undefined));
    const scrollTop = () => pane(view).evaluate((el) => el.scrollTop);
    const scrollDown = () => pane(view).evaluate((el) => {
      el.scrollTop = el.scrollHeight;
      return el.scrollTop;
    });

    const scrolled = await scrollDown();
    expect(scrolled).toBeGreaterThan(0);
    // A read renders the pane again with a new clock; the reader stays where they were.
    const reads = await snapshotReads(view);
    await expect.poll(() => snapshotReads(view), { timeout: 10_000 }).toBeGreaterThan(reads + 1);
    expect(await scrollTop()).toBe(scrolled);

    await navItem(view, 'Monitoring').click();
    await pane(view).getByRole('heading', { level: 2, name: 'Sensors' }).waitFor();
    expect(await scrollTop()).toBe(0);
    await expect.poll(() => view.page.evaluate(() => document.activeElement?.id)).toBe('lk-pane');
    expect(await scrollDown()).toBeGreaterThan(0);

    await navItem(view, 'Overview').click();
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    expect(await scrollTop()).toBe(0);
    expect(await scrollDown()).toBeGreaterThan(0);
    // Activated where it stands, without scrolling it into view first.
    await pane(view).locator('.lk-tile', { hasText: /^Reporting/ }).dispatchEvent('click');
    await pane(view).getByRole('heading', { level: 2, name: 'Sent from your computer' }).waitFor();
    expect(await scrollTop()).toBe(0);
    await expect.poll(() => view.page.evaluate(() => document.activeElement?.id)).toBe('lk-pane');
    expect(view.errors).toEqual([]);
    await view.context.close();
  });

  it('reaches the skip link with the first Tab, and the pane through it', async () => {
    const view = await session.open();
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    await view.page.keyboard.press('Tab');
    expect(await view.page.evaluate(() => document.activeElement?.textContent)).toBe('Skip to content');
    await view.screenshot('shell-skip-link');
    await view.page.keyboard.press('Enter');
    expect(await view.page.evaluate(() => document.activeElement?.id)).toBe('lk-pane');
    await view.context.close();
  });

  it('keeps reading, each read a getStatusSnapshot call without an argument object', async () => {
    const view = await session.open();
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    const atStart = await snapshotReads(view);
    await expect.poll(() => snapshotReads(view)).toBeGreaterThan(atStart);
    const calls = (await view.calls()).filter((call) => call.method === 'getStatusSnapshot');
    expect(calls.every((call) => call.args === undefined)).toBe(true);
    await view.context.close();
  });

  it('measures every age against the time of its render: an area opened, or the window focused, an hour on while no read ends', async () => {
    // The first read answers; the next one never does.
    const view = await session.open({ answers: { getStatusSnapshot: [{ value: calmSnapshot }, { hang: true }] } });
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    await expect.poll(() => snapshotReads(view)).toBe(2);
    const lastChecked = view.page.locator('p.lk-banner__age');
    expect(await lastChecked.textContent()).toBe('Last checked now');
    await view.page.clock.setFixedTime(defaultNow + 3600_000);
    await navItem(view, 'Support').click();
    const taken = pane(view).locator('dt', { hasText: /^Snapshot taken$/ }).locator('xpath=following-sibling::dd[1]');
    expect(await taken.textContent()).toBe('1 hour ago');
    await navItem(view, 'Overview').click();
    expect(await lastChecked.textContent()).toBe('Last checked 1 hour ago');
    await view.page.clock.setFixedTime(defaultNow + 2 * 3600_000);
    await view.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await expect.poll(() => lastChecked.textContent()).toBe('Last checked 2 hours ago');
    expect(await snapshotReads(view)).toBe(2);
    expect(view.errors).toEqual([]);
    await view.context.close();
  });

  it('shows a snapshot of another contract major as incompatible with the check’s sentence', async () => {
    const view = await session.open({
      answers: { getStatusSnapshot: { value: { ...calmSnapshot, schema_version: '2.0' } } },
    });
    await pane(view).getByText('Protection status cannot be determined').waitFor();
    expect(await pane(view).textContent()).toContain(
      'the agent speaks contract 2.0 and this client speaks 1.7. Update the client.',
    );
    expect(await view.axe()).toEqual([]);
    await view.screenshot('shell-contract-mismatch');
    await view.context.close();
  });
});

describe('a bridge that rejects', () => {
  it.each([
    ['no-endpoint', 'No Larkspire service was found on this machine.'],
    ['refused', 'A Larkspire service is present but is not accepting connections.'],
    ['denied', 'this account is not permitted to read endpoint state.'],
    ['incompatible', 'This client and the agent are outside their compatibility window.'],
    ['unidentified', 'the service could not establish who was asking.'],
  ])('with %s shows the failure view with its meaning', async (code, meaning) => {
    const view = await session.open({ answers: { getStatusSnapshot: { reject: code } } });
    await pane(view).getByText('Protection status cannot be determined').waitFor();
    expect(await pane(view).textContent()).toContain(meaning);
    expect(await pane(view).locator('.lk-field__raw').getAttribute('data-raw-value')).toBe(code);
    expect(
      await view.page
        .locator('.lk-nav__group[data-group="capability"] .lk-nav__badge')
        .evaluateAll((badges) => badges.map((b) => b.textContent)),
    ).toEqual(['not reported', 'not reported', 'not reported', 'not reported']);
    expect(await view.axe()).toEqual([]);
    await view.screenshot(`shell-unreachable-${code}`);
    expect(view.errors).toEqual([]);
    await view.context.close();
  });

  it('announces lost contact, then restored contact, in the live region', async () => {
    const view = await session.open({ answers: { getStatusSnapshot: { reject: 'refused' } } });
    await pane(view).getByText('Protection status cannot be determined').waitFor();
    await view.setAnswers({ getStatusSnapshot: { value: calmSnapshot } });
    await view.page.locator('.lk-app__bar').getByRole('button').click();
    await view.page
      .locator('.lk-app__live')
      .getByText('Contact with the Larkspire service was restored.')
      .waitFor();
    await view.setAnswers({ getStatusSnapshot: { reject: 'denied' } });
    await view.page.locator('.lk-app__bar').getByRole('button').click();
    await view.page
      .locator('.lk-app__live')
      .getByText('Contact with the Larkspire service was lost. Protection status cannot be determined.')
      .waitFor();
    await view.context.close();
  });

  it('without a bridge reads no-endpoint', async () => {
    const view = await session.open({ bridge: false });
    await pane(view).getByText('No Larkspire service was found on this machine.').waitFor();
    expect(await view.axe()).toEqual([]);
    await view.context.close();
  });
});

describe('at the window’s own size of 1000 x 760', () => {
  it.each([
    ['rich', richSnapshot],
    ['zero-sections', zeroSectionsSnapshot],
  ])('%s: every badge stays on one line inside the navigation', async (_name, snapshot) => {
    const view = await session.open({ answers: { getStatusSnapshot: { value: snapshot } } });
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    // Measured in the page's own fonts, not a fallback's.
    await view.page.evaluate(() => document.fonts.ready.then(() => undefined));
    const badges = await view.page.locator('.lk-nav__badge').evaluateAll((spans) =>
      spans.map((span) => {
        const text = document.createRange();
        text.selectNodeContents(span);
        return [span.textContent, text.getClientRects().length];
      }),
    );
    expect(badges.length).toBeGreaterThan(0);
    expect(badges.filter(([, lines]) => lines !== 1)).toEqual([]);
    const nav = await view.page.locator('nav.lk-nav').evaluate((el) => [el.scrollWidth, el.clientWidth]);
    expect(nav[0]).toBe(nav[1]);
    await view.context.close();
  });

  // Area → whether its pane, with the rich snapshot, scrolls with nothing inside to Tab to.
  const paneStops: [string, string, boolean][] = [
    ['Overview', 'Overview', false],
    ['Monitoring', 'Sensors', true],
    ['Reporting', 'Sent from your computer', true],
    ['Privacy', 'Privacy', true],
    ['Support', 'Status', false],
    ['Settings', 'Settings', false],
    ['About', 'About', true],
  ];

  it('a pane that scrolls can be reached and scrolled from the keyboard, clean under axe', async () => {
    const view = await session.open({ answers: { getStatusSnapshot: { value: richSnapshot } } });
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    await view.page.evaluate(() => document.fonts.ready.then(() => undefined));
    for (const [label, heading, stop] of paneStops) {
      await navItem(view, label).click();
      await pane(view).getByRole('heading', { level: 2, name: heading, exact: true }).first().waitFor();
      expect({ label, violations: await view.axe() }).toEqual({ label, violations: [] });
      expect({ label, tabIndex: await pane(view).getAttribute('tabindex') }).toEqual({
        label,
        tabIndex: stop ? '0' : '-1',
      });
    }
    // From the last navigation item, Tab reaches the pane of an area with no control of its own.
    await navItem(view, 'Privacy').click();
    await navItem(view, 'About').focus();
    await view.page.keyboard.press('Tab');
    expect(await view.page.evaluate(() => document.activeElement?.id)).toBe('lk-pane');
    await view.page.keyboard.press('PageDown');
    await expect.poll(() => pane(view).evaluate((el) => el.scrollTop)).toBeGreaterThan(0);
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});

describe('the error view', () => {
  // A manifest of null makes the first area throw while it draws.
  const unreadable = { ...calmSnapshot, capabilities: null };

  it.each([
    { width: 1000, height: 760 },
    { width: 480, height: 400 },
  ])('at $width x $height every part of it can be scrolled into the window', async (viewport) => {
    const view = await session.open({ viewport, answers: { getStatusSnapshot: { value: unreadable } } });
    await view.page.getByRole('heading', { level: 2, name: 'The interface failed' }).waitFor();
    const reach = await view.page.evaluate(() => {
      const main = document.querySelector<HTMLElement>('.lk-app__main')!;
      main.scrollTop = main.scrollHeight;
      const json = document.querySelector('pre.lk-support__json')!.getBoundingClientRect();
      return { bottom: json.bottom, right: Math.max(main.scrollWidth, main.getBoundingClientRect().right) };
    });
    expect(reach.bottom).toBeLessThanOrEqual(viewport.height);
    expect(reach.right).toBeLessThanOrEqual(viewport.width);
    expect(await view.axe()).toEqual([]);
    await view.screenshot(`error-view-${viewport.width}x${viewport.height}`);
    await view.context.close();
  });
});

describe('the breathing marks in a browser that cannot set an animation’s rate', () => {
  it('breathe as the style sheet has it, with the focus and without, in one area and the next', async () => {
    const view = await session.open({ answers: { getStatusSnapshot: { value: richSnapshot } } });
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    await navItem(view, 'Protection').click();
    await pane(view).getByRole('heading', { level: 2, name: 'Protection' }).waitFor();
    const breathing = () =>
      view.page.evaluate(() =>
        document
          .getAnimations()
          .filter((a) => (a as CSSAnimation).animationName === 'lk-status-breathe')
          .map((a) => {
            const style = getComputedStyle((a.effect as KeyframeEffect).target!);
            return [
              'frameRate' in a,
              a.playState,
              style.animationDuration,
              style.animationTimingFunction,
              style.animationIterationCount,
            ].join(' ');
          }),
      );
    const unchanged = 'false running 2.4s ease-in-out infinite';
    const first = await breathing();
    expect(first.length).toBeGreaterThan(0);
    expect(new Set(first)).toEqual(new Set([unchanged]));

    await view.page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await navItem(view, 'Monitoring').click();
    await pane(view).getByRole('heading', { level: 2, name: 'Sensors', exact: true }).first().waitFor();
    await view.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    const later = await breathing();
    expect(later.length).toBeGreaterThan(0);
    expect(new Set(later)).toEqual(new Set([unchanged]));
    expect(view.errors).toEqual([]);
    await view.context.close();
  });
});

describe('at the smallest window, 480 x 400', () => {
  it('the stacked navigation leaves the pane room, and scrolls to its last item', async () => {
    const view = await session.open({
      viewport: { width: 480, height: 400 },
      answers: { getStatusSnapshot: { value: richSnapshot } },
    });
    await pane(view).getByRole('heading', { level: 2, name: 'Overview' }).waitFor();
    const layout = await view.page.evaluate(() => {
      const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
      return { body: box('.lk-app__body'), nav: box('nav.lk-nav'), pane: box('#lk-pane') };
    });
    expect(layout.nav.bottom).toBeLessThanOrEqual(layout.body.bottom);
    expect(layout.pane.height).toBeGreaterThanOrEqual(layout.body.height / 3);
    await navItem(view, 'About').click();
    await pane(view).getByRole('heading', { level: 2, name: 'About' }).waitFor();
    expect(await view.axe()).toEqual([]);
    await view.screenshot('shell-smallest-window');
    await view.context.close();
  });
});
