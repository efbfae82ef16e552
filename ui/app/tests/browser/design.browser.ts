// The style sheet in a real browser: which palette applies, the status
// colours, the motion stop rules, the fonts and the breakpoints, over the
// primitives gallery.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startSession, type OpenOptions, type PageView, type Session } from './harness';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

const gallery = (options: OpenOptions = {}) => session.open({ path: '/gallery/', ...options });

async function rootToken(view: PageView, name: string): Promise<string> {
  return view.page.evaluate(
    (token) => getComputedStyle(document.documentElement).getPropertyValue(token).trim(),
    name,
  );
}

async function appBackground(view: PageView): Promise<string> {
  return view.page.evaluate(() => getComputedStyle(document.querySelector('.lk-app')!).backgroundColor);
}

/** The colour a system keyword resolves to in this page right now. */
async function systemColour(view: PageView, keyword: string): Promise<string> {
  return view.page.evaluate((value) => {
    const probe = document.createElement('span');
    probe.style.backgroundColor = value;
    document.body.append(probe);
    const colour = getComputedStyle(probe).backgroundColor;
    probe.remove();
    return colour;
  }, keyword);
}

describe('palettes', () => {
  type Scheme = 'light' | 'dark';
  type ThemeAttr = 'none' | 'light' | 'dark';
  const cases: [Scheme, ThemeAttr, boolean][] = [];
  for (const scheme of ['light', 'dark'] as const)
    for (const theme of ['none', 'light', 'dark'] as const)
      for (const forced of [false, true]) cases.push([scheme, theme, forced]);

  it.each(cases)('system %s, data-theme %s, forced colours %s', async (scheme, theme, forced) => {
    const view = await gallery({
      viewport: { width: 1000, height: 1300 },
      colorScheme: scheme,
      forcedColors: forced ? 'active' : 'none',
      storage: theme === 'none' ? {} : { 'larkspire.theme': theme },
    });
    const attr = await view.page.evaluate(() => document.documentElement.getAttribute('data-theme'));
    expect(attr).toBe(theme === 'none' ? null : theme);

    const expected = forced
      ? 'forced'
      : theme === 'dark' || (scheme === 'dark' && theme !== 'light')
        ? 'dark'
        : 'light';
    const tokens = {
      light: { base: '#f6f7f8', text: '#1f2937', attention: '#dc2626', background: 'rgb(246, 247, 248)' },
      dark: { base: '#0d1117', text: '#e5e7eb', attention: '#f87171', background: 'rgb(13, 17, 23)' },
      forced: { base: 'Canvas', text: 'CanvasText', attention: 'CanvasText', background: '' },
    }[expected];
    expect(await rootToken(view, '--lk-surface-base')).toBe(tokens.base);
    expect(await rootToken(view, '--lk-text-primary')).toBe(tokens.text);
    expect(await rootToken(view, '--lk-status-attention')).toBe(tokens.attention);
    expect(await appBackground(view)).toBe(tokens.background || (await systemColour(view, 'Canvas')));
    // Spacing and type tokens never depend on the palette.
    expect(await rootToken(view, '--lk-space-lg')).toBe('1rem');
    expect(await view.violations()).toEqual([]);
    await view.screenshot(`gallery-${scheme}-theme-${theme}${forced ? '-forced' : ''}`);
    await view.context.close();
  });

  it('switches at once when the theme is chosen, and keeps the choice for the next load', async () => {
    const view = await gallery({ colorScheme: 'light' });
    await view.page.getByLabel('Dark').check();
    expect(await rootToken(view, '--lk-surface-base')).toBe('#0d1117');
    await view.page.reload();
    expect(await rootToken(view, '--lk-surface-base')).toBe('#0d1117');
    await view.page.getByLabel('System').check();
    expect(await view.page.evaluate(() => document.documentElement.hasAttribute('data-theme'))).toBe(false);
    expect(await view.page.evaluate(() => localStorage.getItem('larkspire.theme'))).toBe('system');
    await view.context.close();
  });
});

describe('status colours', () => {
  const light: [string, string][] = [
    ['active', 'rgb(22, 101, 52)'],
    ['enabled', 'rgb(17, 115, 212)'],
    ['degraded', 'rgb(180, 83, 9)'],
    ['inactive', 'rgb(107, 114, 128)'],
    ['unsupported', 'rgb(75, 85, 99)'],
    ['unknown', 'rgb(109, 40, 217)'],
    ['attention', 'rgb(220, 38, 38)'],
  ];

  it('colours each mark by its status, and keeps seven shapes in forced colours', async () => {
    const view = await gallery();
    for (const [status, colour] of light) {
      const mark = view.page.locator(`#marks .lk-status[data-status="${status}"] .lk-status__mark`).first();
      expect(await mark.evaluate((el) => getComputedStyle(el).color), status).toBe(colour);
    }
    // The label itself is not coloured by status.
    const label = view.page.locator('#marks .lk-status[data-status="attention"] .lk-status__label');
    expect(await label.evaluate((el) => getComputedStyle(el).color)).toBe('rgb(31, 41, 55)');
    await view.context.close();

    const forced = await gallery({ forcedColors: 'active' });
    const shapes = await forced.page
      .locator('#marks > li:not(:last-child) svg')
      .evaluateAll((marks) => marks.map((m) => `${m.getAttribute('data-shape')} ${m.innerHTML}`));
    expect(new Set(shapes).size).toBe(7);
    await forced.context.close();
  });
});

describe('motion', () => {
  async function motion(view: PageView) {
    return view.page.evaluate(() => {
      const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
      const mark = style('#marks .lk-status[data-status="active"] .lk-status__mark');
      const primary = style('#primary-reading');
      const quiet = style('#quiet-reading');
      return {
        breathe: mark.animationName,
        sweep: primary.animationName,
        sweepImage: primary.backgroundImage !== 'none',
        underline: quiet.animationName,
        underlineImage: quiet.backgroundImage !== 'none',
      };
    });
  }

  it.each([
    [
      'no preference',
      {} satisfies OpenOptions,
      { breathe: 'lk-status-breathe', sweep: 'lk-read-sweep', sweepImage: true, underline: 'lk-read-underline', underlineImage: true },
    ],
    [
      'reduced motion',
      { reducedMotion: 'reduce' } satisfies OpenOptions,
      { breathe: 'none', sweep: 'none', sweepImage: false, underline: 'none', underlineImage: false },
    ],
    [
      'forced colours',
      { forcedColors: 'active' } satisfies OpenOptions,
      // The browser itself drops gradient images in forced colours.
      { breathe: 'none', sweep: 'lk-read-sweep', sweepImage: false, underline: 'lk-read-underline', underlineImage: false },
    ],
  ])('with %s', async (_, options, expected) => {
    const view = await gallery(options);
    expect(await motion(view)).toEqual(expected);
    await view.context.close();
  });

  it('cuts every animation and transition short under reduced motion', async () => {
    const view = await gallery({ reducedMotion: 'reduce' });
    const style = await view.page.evaluate(() => {
      const s = getComputedStyle(document.querySelector('.lk-nav__item')!);
      return [s.animationDuration, s.animationIterationCount, s.transitionDuration];
    });
    expect(style).toEqual(['1e-05s', '1', '1e-05s']);
    await view.context.close();
  });
});

describe('fonts', () => {
  it('loads DM Sans 700 and Inter from the page itself', async () => {
    const view = await gallery();
    const fonts = await view.page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].map((f) => `${f.family} ${f.weight} ${f.status}`).sort();
    });
    expect(fonts).toEqual(['DM Sans 700 loaded', 'Inter 100 900 loaded']);
    const families = await view.page.evaluate(() => [
      getComputedStyle(document.getElementById('hero')!).fontFamily,
      getComputedStyle(document.getElementById('body-text')!).fontFamily,
    ]);
    expect(families[0]).toMatch(/^"DM Sans"/);
    expect(families[1]).toMatch(/^Inter/);
    expect(await view.violations()).toEqual([]);
    await view.context.close();
  });
});

describe('breakpoints', () => {
  it.each([
    [1000, 'row', true],
    [737, 'row', true],
    [736, 'column', false],
  ])('at %i px the body is a %s; utility group at the bottom: %s', async (width, direction, atBottom) => {
    const view = await gallery({ viewport: { width, height: 700 } });
    const layout = await view.page.evaluate(() => {
      const nav = document.querySelector('.lk-nav')!.getBoundingClientRect();
      const utility = document.getElementById('utility')!.getBoundingClientRect();
      return {
        direction: getComputedStyle(document.querySelector('.lk-app__body')!).flexDirection,
        gapBelow: nav.bottom - utility.bottom,
      };
    });
    expect(layout.direction).toBe(direction);
    // Pushed down, only the nav's own padding (1rem) is left below the group.
    expect(Math.round(layout.gapBelow) === 16).toBe(atBottom);
    await view.context.close();
  });

  it.each([
    [481, false],
    [480, true],
  ])('at %i px labels sit above their values: %s', async (width, above) => {
    const view = await gallery({ viewport: { width, height: 700 } });
    const [label, value] = await view.page.evaluate(() => {
      const field = document.querySelector('.lk-field')!;
      return [field.querySelector('dt')!, field.querySelector('dd')!].map((el) => el.getBoundingClientRect().top);
    });
    expect(value! > label! + 1).toBe(above);
    await view.context.close();
  });
});

describe('accessibility', () => {
  it.each([
    ['light', {} satisfies OpenOptions],
    ['dark', { colorScheme: 'dark' } satisfies OpenOptions],
    ['forced colours', { forcedColors: 'active' } satisfies OpenOptions],
  ])('the gallery has no wcag2a or wcag2aa violation in %s', async (_, options) => {
    const view = await gallery(options);
    expect(await view.axe()).toEqual([]);
    await view.context.close();
  });
});
