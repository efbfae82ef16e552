// Builds the copies of the page that the browser tests open: the page exactly
// as it ships, and the primitives gallery, which never ships.
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { build } from 'vite';

export const appDir = fileURLToPath(new URL('../..', import.meta.url));

/** The folder for everything the browser tests write: builds, screenshots. */
export function testOutputDir(): string {
  return process.env.LARKSPIRE_PAGE_TEST_DIR ?? join(appDir, 'test-results');
}

export interface BuiltPages {
  page: string;
  gallery: string;
}

export async function buildPages(outDir: string): Promise<BuiltPages> {
  const page = join(outDir, 'dist');
  const gallery = join(outDir, 'gallery');
  const quiet = { logLevel: 'warn' as const, configFile: join(appDir, 'vite.config.ts') };
  await build({ ...quiet, root: appDir, build: { outDir: page, emptyOutDir: true } });
  await build({
    ...quiet,
    root: join(appDir, 'tests/browser/gallery'),
    build: { outDir: gallery, emptyOutDir: true },
  });
  return { page, gallery };
}
