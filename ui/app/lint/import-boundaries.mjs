// The one-way imports of eslint.config.js, held against a table of imports:
// a rule whose folder patterns stopped matching would pass everything.
// Prints each import the rule judged wrongly and exits 1 if there is one.
import { ESLint } from 'eslint';
import tseslint from 'typescript-eslint';

// Only the import rule is asked about, on text that is in no project.
const eslint = new ESLint({
  cwd: new URL('..', import.meta.url).pathname,
  overrideConfig: [
    tseslint.configs.disableTypeChecked,
    { languageOptions: { parserOptions: { projectService: false } } },
  ],
  ruleFilter: ({ ruleId }) => ruleId === 'boundaries/dependencies',
});

// [the importing file, what it imports, whether the rule refuses it]
const cases = [
  ['src/areas/overview/x.ts', '../scanning/scan-panel', true],
  ['src/areas/overview/x.ts', './tile-line', false],
  ['src/areas/overview/x.ts', '../../shared/labels', false],
  ['src/shared/x.ts', '../areas/overview/tile-line', true],
  ['src/shared/x.ts', '../app/app', true],
  ['src/shared/x.ts', '../shell/app-shell', true],
  ['src/shared/x.ts', './labels', false],
  ['src/shell/x.ts', '../areas/overview/overview-view', false],
];

let wrong = 0;
for (const [filePath, from, refused] of cases) {
  const code = `import { x } from '${from}';\nexport const y = x;\n`;
  const [result] = await eslint.lintText(code, { filePath });
  const fatal = result.messages.find((message) => message.fatal);
  if (fatal !== undefined) throw new Error(`${filePath}: ${fatal.message}`);
  if (result.messages.length > 0 !== refused) {
    console.log(`${filePath} importing ${from}: ${refused ? 'allowed' : 'refused'}, expected the opposite`);
    wrong += 1;
  }
}
process.exitCode = wrong === 0 ? 0 : 1;
