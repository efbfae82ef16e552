import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import { collectLicenceNotices, packageDirOf, publisherOf, unlistedPackages } from './licence-notices';

const pageDir = dirname(dirname(fileURLToPath(import.meta.url)));

let trees: string[] = [];
afterEach(() => {
  for (const dir of trees) rmSync(dir, { recursive: true, force: true });
  trees = [];
});

/** A small installed tree: path (relative to the app folder) → package.json contents. */
function tree(packages: Record<string, object>): string {
  const root = mkdtempSync(join(tmpdir(), 'lk-licences-'));
  trees.push(root);
  for (const [path, json] of Object.entries(packages)) {
    mkdirSync(join(root, path), { recursive: true });
    writeFileSync(join(root, path, 'package.json'), JSON.stringify(json));
  }
  return root;
}

describe('collectLicenceNotices', () => {
  it('the page as installed: the three direct packages and the scheduler react-dom brings', () => {
    expect(collectLicenceNotices(pageDir)).toEqual([
      { name: 'lucide-react', version: '1.33.0', licence: 'ISC', publisher: 'Eric Fennis' },
      { name: 'react', version: '19.2.0', licence: 'MIT' },
      { name: 'react-dom', version: '19.2.0', licence: 'MIT' },
      { name: 'scheduler', version: expect.any(String), licence: 'MIT' },
    ]);
  });

  it('follows transitive dependencies, keeps two versions of one package and leaves dev tools out', () => {
    const app = tree({
      '.': { dependencies: { b: '1', a: '1' }, devDependencies: { tool: '1' } },
      'node_modules/a': { name: 'a', version: '1.0.0', license: 'MIT', dependencies: { c: '1' } },
      'node_modules/b': { name: 'b', version: '2.0.0', license: { type: 'BSD-3-Clause' }, dependencies: { c: '2' } },
      'node_modules/b/node_modules/c': { name: 'c', version: '2.0.0', license: 'ISC', author: { name: 'Nested C' } },
      'node_modules/c': { name: 'c', version: '1.0.0', licenses: [{ type: 'MIT' }, { type: 'Apache-2.0' }] },
      'node_modules/tool': { name: 'tool', version: '9.9.9', license: 'GPL-3.0' },
    });
    expect(collectLicenceNotices(app)).toEqual([
      { name: 'a', version: '1.0.0', licence: 'MIT' },
      { name: 'b', version: '2.0.0', licence: 'BSD-3-Clause' },
      { name: 'c', version: '1.0.0', licence: 'MIT OR Apache-2.0' },
      { name: 'c', version: '2.0.0', licence: 'ISC', publisher: 'Nested C' },
    ]);
  });

  it('lists a package reached twice once, and skips optional and peer packages that are not installed', () => {
    const app = tree({
      '.': { dependencies: { a: '1', b: '1' } },
      'node_modules/a': { name: 'a', version: '1.0.0', license: 'MIT', peerDependencies: { b: '1', ghost: '1' } },
      'node_modules/b': { name: 'b', version: '1.0.0', license: 'MIT', optionalDependencies: { phantom: '1' } },
    });
    expect(collectLicenceNotices(app).map((row) => row.name)).toEqual(['a', 'b']);
  });

  it.each([
    ['a missing runtime dependency', { '.': { dependencies: { gone: '1' } } }, /gone is not installed/],
    [
      'a package without a licence',
      { '.': { dependencies: { a: '1' } }, 'node_modules/a': { name: 'a', version: '1.0.0' } },
      /a 1.0.0 names no licence/,
    ],
  ])('fails the build on %s', (_name, packages, message) => {
    expect(() => collectLicenceNotices(tree(packages))).toThrow(message);
  });
});

describe('publisherOf', () => {
  it.each([
    ['Eric Fennis', 'Eric Fennis'],
    ['Jane Roe <jane@example.org> (https://example.org)', 'Jane Roe'],
    [{ name: 'Team Name', email: 'x@example.org' }, 'Team Name'],
    ['', undefined],
    [undefined, undefined],
    [42, undefined],
  ])('%j gives %j', (author, publisher) => {
    expect(publisherOf(author)).toBe(publisher);
  });
});

describe('the bundle check', () => {
  it.each([
    ['/app/node_modules/react/index.js', '/app/node_modules/react'],
    ['/app/node_modules/@scope/pkg/dist/x.mjs', '/app/node_modules/@scope/pkg'],
    ['/app/node_modules/b/node_modules/c/lib/c.js', '/app/node_modules/b/node_modules/c'],
    ['/app/src/main.tsx', undefined],
  ])('%s comes from %s', (id, dir) => {
    expect(packageDirOf(id)).toBe(dir);
  });

  it('names a bundled script whose package is not listed, and ignores style sheets and fonts', () => {
    const app = tree({
      'node_modules/listed': { name: 'listed', version: '1.0.0', license: 'MIT' },
      'node_modules/sneaky': { name: 'sneaky', version: '0.1.0', license: 'MIT' },
      'node_modules/@fontsource/font': { name: '@fontsource/font', version: '5.0.0', license: 'OFL-1.1' },
    });
    const ids = [
      join(app, 'node_modules/listed/index.js'),
      join(app, 'node_modules/sneaky/dist/index.mjs'),
      join(app, 'node_modules/@fontsource/font/index.css'),
      join(app, 'node_modules/@fontsource/font/files/latin.woff2'),
      '\0virtual:licence-notices',
      join(app, 'src/main.tsx'),
    ];
    const listed = [{ name: 'listed', version: '1.0.0', licence: 'MIT' }];
    expect(unlistedPackages(ids, listed)).toEqual(['sneaky 0.1.0']);
    expect(unlistedPackages(ids, [...listed, { name: 'sneaky', version: '0.1.0', licence: 'MIT' }])).toEqual([]);
  });
});
