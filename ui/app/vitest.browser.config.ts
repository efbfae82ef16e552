import { defineConfig } from 'vitest/config';

// The browser tests: Node drives Debian's chromium over a test build of the
// page; every tests/browser/*.browser.ts file is one suite with its own browser.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/browser/**/*.browser.ts'],
    globalSetup: ['tests/browser/global-setup.ts'],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    maxWorkers: 4,
  },
});
