// The page's lint: TypeScript's rules with the types behind them, React's
// rules of hooks, accessible JSX, and the one-way imports between the page's
// folders (app -> shell -> areas -> shared), which nothing else checks.
import js from '@eslint/js';
import boundaries from 'eslint-plugin-boundaries';
import jsxA11y from 'eslint-plugin-jsx-a11y';
import reactHooks from 'eslint-plugin-react-hooks';
import { defineConfig } from 'eslint/config';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default defineConfig(
  { ignores: ['dist/', 'node_modules/', 'test-results/'] },
  js.configs.recommended,
  tseslint.configs.recommendedTypeChecked,
  {
    languageOptions: {
      globals: { ...globals.browser, ...globals.node },
      parserOptions: {
        projectService: { allowDefaultProject: ['eslint.config.js', 'bench/*.mjs', 'bench/*/*.tsx', 'build/*.test.ts', 'lint/*.mjs'] },
        tsconfigRootDir: import.meta.dirname,
      },
    },
  },
  reactHooks.configs.flat.recommended,
  jsxA11y.flatConfigs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      // The page's sources, flows and hooks hand out records of closures, and
      // the tests check them as `expect(source.read)`; none of them uses
      // `this`, so taking one off its record is how this code is written.
      '@typescript-eslint/unbound-method': 'off',
      // An async function with no await is how this code says that it answers
      // with a promise: a source's methods, and Testing Library's
      // `act(async () => ...)`, which lets React finish its work.
      '@typescript-eslint/require-await': 'off',
      // The host's bridge rejects with the plain error text, not an Error,
      // and the doubles in the tests reject the same way.
      '@typescript-eslint/prefer-promise-reject-errors': 'off',
      // A leading underscore names a parameter a signature requires but this
      // body does not read (the doubles in the tests).
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      // A scrolling <pre> takes the focus so that the keys can scroll it too.
      'jsx-a11y/no-noninteractive-tabindex': ['error', { tags: ['pre'] }],
    },
  },
  {
    files: ['**/*.test.ts', '**/*.test.tsx', 'tests/**'],
    rules: {
      // Vitest's asymmetric matchers (`expect.any(String)`, `expect.anything()`)
      // are typed `any`, and an expected value is where the tests put them.
      '@typescript-eslint/no-unsafe-assignment': 'off',
    },
  },
  {
    // The second layout effect runs after every render on purpose: it looks
    // at the tab stops that render brought, which no dependency list names.
    files: ['src/shell/pane-tab-index.ts'],
    rules: { 'react-hooks/exhaustive-deps': 'off' },
  },
  {
    files: ['src/**'],
    plugins: { boundaries },
    settings: {
      'import/resolver': { node: { extensions: ['.ts', '.tsx', '.js'] } },
      'boundaries/elements': [
        { type: 'area', pattern: 'src/areas/*', capture: ['area'] },
        { type: 'shared', pattern: 'src/shared' },
        { type: 'app', pattern: 'src/app' },
        { type: 'shell', pattern: 'src/shell' },
      ],
    },
    rules: {
      'boundaries/dependencies': [
        'error',
        {
          default: 'allow',
          policies: [
            {
              from: { element: { type: 'area' } },
              disallow: { to: { element: { type: 'area' } } },
              message: 'An area never imports another area: move what both use to shared/',
            },
            {
              from: { element: { type: 'area' } },
              allow: { to: { element: { type: 'area', captured: { area: '{{ from.element.captured.area }}' } } } },
            },
            {
              from: { element: { type: 'shared' } },
              disallow: { to: { element: { types: ['area', 'app', 'shell'] } } },
              message: 'shared/ sits below the areas, the app and the shell and never imports them',
            },
          ],
        },
      ],
    },
  },
  { files: ['**/*.js', '**/*.mjs'], extends: [tseslint.configs.disableTypeChecked] },
);
