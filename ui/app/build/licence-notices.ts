// Build-time table of the open-source packages the page is made of. The About
// area reads it from the virtual module `virtual:licence-notices`; the table
// is walked from the page's runtime dependencies, transitive ones included,
// and the build fails when a bundled script comes from a package the table
// does not name, so nothing can be shipped without appearing in the notices.
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

export interface LicenceNotice {
  name: string;
  version: string;
  licence: string;
  publisher?: string;
}

interface PackageJson {
  name?: unknown;
  version?: unknown;
  license?: unknown;
  licenses?: unknown;
  author?: unknown;
  dependencies?: Record<string, string>;
  optionalDependencies?: Record<string, string>;
  peerDependencies?: Record<string, string>;
}

function readPackage(dir: string): PackageJson {
  return JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8')) as PackageJson;
}

/** Node's lookup: the package's own node_modules, then each parent's. */
function resolvePackageDir(from: string, name: string, stopAt: string): string | undefined {
  let dir = from;
  for (;;) {
    const candidate = join(dir, 'node_modules', name);
    if (existsSync(join(candidate, 'package.json'))) return candidate;
    if (dir === stopAt) return undefined;
    const parent = dirname(dir);
    if (parent === dir) return undefined;
    dir = parent;
  }
}

function licenceOf(pkg: PackageJson): string | undefined {
  if (typeof pkg.license === 'string' && pkg.license !== '') return pkg.license;
  if (typeof pkg.license === 'object' && pkg.license !== null) {
    const type = (pkg.license as { type?: unknown }).type;
    if (typeof type === 'string' && type !== '') return type;
  }
  if (Array.isArray(pkg.licenses)) {
    const types = pkg.licenses
      .map((entry: unknown) => (entry as { type?: unknown } | null)?.type)
      .filter((type): type is string => typeof type === 'string' && type !== '');
    if (types.length > 0) return types.join(' OR ');
  }
  return undefined;
}

/** The name part of an author: "Name <mail> (url)" or { name }. */
export function publisherOf(author: unknown): string | undefined {
  let text: unknown = author;
  if (typeof author === 'object' && author !== null) text = (author as { name?: unknown }).name;
  if (typeof text !== 'string') return undefined;
  const name = text.replace(/<[^>]*>/g, '').replace(/\([^)]*\)/g, '').trim();
  return name === '' ? undefined : name;
}

/**
 * Every package reachable from the runtime `dependencies` of the package.json
 * in `appDir`, sorted by name and version. Optional and peer dependencies are
 * followed when installed; a missing regular dependency or a package without
 * a licence fails, because a notice that says nothing is not a notice.
 */
export function collectLicenceNotices(appDir: string): LicenceNotice[] {
  const root = readPackage(appDir);
  const seen = new Map<string, LicenceNotice>();
  const visited = new Set<string>();
  const queue: { from: string; name: string; required: boolean }[] = Object.keys(
    root.dependencies ?? {},
  ).map((name) => ({ from: appDir, name, required: true }));

  while (queue.length > 0) {
    const next = queue.shift();
    if (next === undefined) break;
    const dir = resolvePackageDir(next.from, next.name, appDir);
    if (dir === undefined) {
      if (next.required) throw new Error(`runtime dependency ${next.name} is not installed`);
      continue;
    }
    if (visited.has(dir)) continue;
    visited.add(dir);

    const pkg = readPackage(dir);
    const name = typeof pkg.name === 'string' ? pkg.name : next.name;
    const version = typeof pkg.version === 'string' ? pkg.version : '';
    const licence = licenceOf(pkg);
    if (licence === undefined) throw new Error(`${name} ${version} names no licence`);
    const publisher = publisherOf(pkg.author);
    const notice: LicenceNotice = { name, version, licence };
    if (publisher !== undefined) notice.publisher = publisher;
    seen.set(`${name}@${version}`, notice);

    for (const dep of Object.keys(pkg.dependencies ?? {})) queue.push({ from: dir, name: dep, required: true });
    for (const dep of Object.keys({ ...pkg.optionalDependencies, ...pkg.peerDependencies })) {
      queue.push({ from: dir, name: dep, required: false });
    }
  }

  return [...seen.values()].sort((a, b) =>
    a.name === b.name ? compareText(a.version, b.version) : compareText(a.name, b.name),
  );
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

const scriptModule = /\.(?:[cm]?js|jsx|tsx?)(?:\?.*)?$/;

/** The directory of the package that holds a bundled module, if it comes from one. */
export function packageDirOf(moduleId: string): string | undefined {
  const marker = `${sep}node_modules${sep}`;
  const at = moduleId.lastIndexOf(marker);
  if (at < 0) return undefined;
  const rest = moduleId.slice(at + marker.length).split(sep);
  const depth = rest[0]?.startsWith('@') ? 2 : 1;
  if (rest.length <= depth) return undefined;
  return moduleId.slice(0, at + marker.length) + rest.slice(0, depth).join(sep);
}

/**
 * Bundled script modules whose package is missing from the notices, as
 * "name version" texts. Fonts and style sheets are assets, not code, and are
 * not counted.
 */
export function unlistedPackages(moduleIds: Iterable<string>, notices: readonly LicenceNotice[]): string[] {
  const listed = new Set(notices.map((notice) => `${notice.name}@${notice.version}`));
  const missing = new Set<string>();
  for (const id of moduleIds) {
    const clean = id.replace(/^\0/, '');
    if (!scriptModule.test(clean)) continue;
    const dir = packageDirOf(clean);
    if (dir === undefined || !existsSync(join(dir, 'package.json'))) continue;
    const pkg = readPackage(dir);
    const name = typeof pkg.name === 'string' ? pkg.name : '';
    const version = typeof pkg.version === 'string' ? pkg.version : '';
    if (!listed.has(`${name}@${version}`)) missing.add(`${name} ${version}`);
  }
  return [...missing].sort();
}

const virtualId = 'virtual:licence-notices';
const resolvedId = '\0' + virtualId;

/** The page's folder by default: this file lives in its `build` folder. */
export function licenceNoticesPlugin(appDir: string = dirname(dirname(fileURLToPath(import.meta.url)))): Plugin {
  return {
    name: 'larkspire-licence-notices',
    resolveId(id) {
      return id === virtualId ? resolvedId : undefined;
    },
    load(id) {
      if (id !== resolvedId) return undefined;
      this.addWatchFile(join(appDir, 'package.json'));
      return `export const licenceNotices = ${JSON.stringify(collectLicenceNotices(appDir))};\n`;
    },
    generateBundle(_options, bundle) {
      const ids: string[] = [];
      for (const output of Object.values(bundle)) {
        if (output.type === 'chunk') ids.push(...output.moduleIds);
      }
      const missing = unlistedPackages(ids, collectLicenceNotices(appDir));
      if (missing.length > 0) {
        this.error(`bundled packages missing from the licence notices: ${missing.join(', ')}`);
      }
    },
  };
}
