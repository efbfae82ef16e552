import type { TestProject } from 'vitest/node';
import { buildPages, testOutputDir } from './page-build';
import { startPageServer } from './page-server';

declare module 'vitest' {
  export interface ProvidedContext {
    pageOrigin: string;
  }
}

// One build and one loopback server for the whole run: the shipped page at
// "/" and the gallery at "/gallery/".
export default async function setup(project: TestProject) {
  const built = await buildPages(testOutputDir());
  const server = await startPageServer({ '/gallery/': built.gallery, '/': built.page });
  project.provide('pageOrigin', server.origin);
  return async () => {
    await server.close();
  };
}
