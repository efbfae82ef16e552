// What the page's build writes: exactly the five files the host embeds, each
// asset named NAME-HASH.EXT, the document in its fixed order without inline
// script, the fonts as files.
import { readdir, readFile } from 'node:fs/promises';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { testOutputDir } from './page-build';
import { pagePolicy } from './policy';

const dist = join(testOutputDir(), 'dist');

async function files(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { recursive: true, withFileTypes: true });
  return entries
    .filter((e) => e.isFile())
    .map((e) => '/' + relative(dist, join(e.parentPath, e.name)))
    .sort();
}

describe('the built page', () => {
  it('is exactly the document, the bundle, the style sheet and two fonts', async () => {
    const names = await files(dist);
    const patterns = [
      /^\/assets\/dm-sans-700-latin-[0-9a-z]{8}\.woff2$/,
      /^\/assets\/index-[0-9a-z]{8}\.css$/,
      /^\/assets\/index-[0-9a-z]{8}\.js$/,
      /^\/assets\/inter-variable-latin-[0-9a-z]{8}\.woff2$/,
      /^\/index\.html$/,
    ];
    expect(names).toHaveLength(5);
    for (const pattern of patterns) expect(names.filter((n) => pattern.test(n)), String(pattern)).toHaveLength(1);
  });

  it('writes the document in its fixed order, under its own policy and without inline script', async () => {
    const html = await readFile(join(dist, 'index.html'), 'utf8');
    const [, script] = /<script type="module" crossorigin src="(\.\/assets\/index-[0-9a-z]{8}\.js)"><\/script>/.exec(html) ?? [];
    const [, sheet] = /<link rel="stylesheet" crossorigin href="(\.\/assets\/index-[0-9a-z]{8}\.css)">/.exec(html) ?? [];
    expect(script).toBeDefined();
    expect(sheet).toBeDefined();
    const order = [
      '<!doctype html>',
      '<html lang="en">',
      '<meta charset="utf-8" />',
      '<meta name="viewport" content="width=device-width, initial-scale=1" />',
      '<title>Larkspire</title>',
      '<!--',
      `<meta http-equiv="Content-Security-Policy" content="${pagePolicy}" />`,
      `src="${script}"`,
      `href="${sheet}"`,
      '<body>',
      '<div id="root"></div>',
    ].map((part) => html.indexOf(part));
    expect(order.every((at) => at >= 0)).toBe(true);
    expect([...order].sort((a, b) => a - b)).toEqual(order);
    // Every script element has a source: nothing inline for the policy to refuse.
    expect(html.match(/<script\b[^>]*>/g)).toEqual([expect.stringContaining(' src="')]);
    expect(html).not.toMatch(/<script\b[^>]*>[^<]+<\/script>/);
    expect(html).not.toMatch(/<style\b/);
  });

  it('keeps both fonts as files referenced from the style sheet, never inlined', async () => {
    const names = await files(dist);
    const css = await readFile(join(dist, names.find((n) => n.endsWith('.css'))!), 'utf8');
    const fonts = names.filter((n) => n.endsWith('.woff2')).map((n) => './' + n.split('/').pop());
    for (const font of fonts) expect(css).toContain(`url(${font})`);
    expect(css).not.toMatch(/url\(["']?data:/);
    expect(css.match(/@font-face/g)).toHaveLength(2);
  });
});
