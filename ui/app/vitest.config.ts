import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { licenceNoticesPlugin } from './build/licence-notices.ts';

// Times in unit tests are read in UTC whatever the machine says; the workers
// inherit this environment.
process.env.TZ = 'UTC';

export default defineConfig({
  plugins: [react(), licenceNoticesPlugin()],
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx', 'build/**/*.test.ts'],
    setupFiles: ['src/test-setup.ts'],
    restoreMocks: true,
    // A component test's time is mostly jsdom working out roles and names,
    // real work that a loaded two-core machine does many times slower than a
    // quiet one. The deadlines only catch a test that hangs.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
