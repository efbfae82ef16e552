import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { licenceNoticesPlugin } from './build/licence-notices.ts';

// The host embeds exactly what this build writes to dist: the document, one
// script bundle, one style sheet and the two font files, each asset named
// NAME-HASH.EXT. The hash alphabet is base36 so that the part after the last
// hyphen is the hash and nothing else (the default alphabet has "-" and "_").
export default defineConfig({
  plugins: [react(), licenceNoticesPlugin()],
  base: './',
  publicDir: false,
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Fonts stay files: the policy allows fonts only from 'self', and the host
    // checks that both font files are present.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
    rolldownOptions: {
      output: {
        hashCharacters: 'base36',
        entryFileNames: 'assets/[name]-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
});
