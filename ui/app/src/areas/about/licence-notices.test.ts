import { describe, expect, it } from 'vitest';
import { licenceNotices, licenceSummary, type LicenceNotice } from './licence-notices';

const row = (name: string, licence: string): LicenceNotice => ({ name, version: '1.0.0', licence });
const tail = ' Generated from the installed renderer dependencies, so a dependency cannot be added without appearing here.';

describe('licenceSummary', () => {
  it.each([
    ['one package under one licence', [row('a', 'MIT')], '1 package under 1 licence: MIT.'],
    ['the spec table', [row('lucide-react', 'ISC'), row('react', 'MIT'), row('react-dom', 'MIT')], '3 packages under 2 licences: ISC, MIT.'],
    ['licences sorted and counted once', [row('a', 'MIT'), row('b', 'Apache-2.0'), row('c', 'MIT')], '3 packages under 2 licences: Apache-2.0, MIT.'],
    [
      'counts as plain digits',
      Array.from({ length: 1200 }, (_unused, index) => row(`p${index}`, 'MIT')),
      '1200 packages under 1 licence: MIT.',
    ],
  ])('%s', (_name, notices, head) => {
    expect(licenceSummary(notices)).toBe(head + tail);
  });
});

describe('licenceNotices as built', () => {
  it('holds the runtime packages, transitive ones included: four under ISC and MIT', () => {
    expect(licenceNotices.map((notice) => notice.name)).toEqual(['lucide-react', 'react', 'react-dom', 'scheduler']);
    expect(licenceSummary(licenceNotices)).toBe('4 packages under 2 licences: ISC, MIT.' + tail);
  });
});
