import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

// The browser tests: Node drives Debian's chromium over a test build of the
// page; every tests/browser/*.browser.ts file is one suite with its own browser.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/browser/**/*.browser.ts'],
    globalSetup: ['tests/browser/global-setup.ts'],
    // A wait for what the page shows ends when it shows (harness.ts gives
    // locators 120 s); these limits only stop a hang, with room for a loaded
    // two-core machine, where a suite of areas with axe-core and screenshots
    // takes tens of seconds.
    testTimeout: 300_000,
    hookTimeout: 300_000,
    expect: { poll: { timeout: 120_000 } },
    // One browser per worker, never more than the cores this run may use
    // (the affinity, not the machine's count). CTest reserves four
    // processors for this run (page-tests.cmake).
    maxWorkers: Math.min(4, availableParallelism()),
  },
});
