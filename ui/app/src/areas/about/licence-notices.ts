import { licenceNotices as generated } from 'virtual:licence-notices';

export interface LicenceNotice {
  name: string;
  version: string;
  licence: string;
  publisher?: string;
}

/** The page's runtime packages, transitive ones included, as found when the page was built. */
export const licenceNotices: readonly LicenceNotice[] = generated;

export const licenceSource = 'the installed renderer dependencies';

const plural = (count: number, word: string) => `${String(count)} ${word}${count === 1 ? '' : 's'}`;

/** The distinct licences of the table, sorted. */
export function licencesOf(notices: readonly LicenceNotice[]): string[] {
  return [...new Set(notices.map((notice) => notice.licence))].sort();
}

/** "3 packages under 2 licences: ISC, MIT. Generated from …", numbers as plain digits. */
export function licenceSummary(notices: readonly LicenceNotice[], source: string = licenceSource): string {
  const licences = licencesOf(notices);
  return (
    `${plural(notices.length, 'package')} under ${plural(licences.length, 'licence')}: ${licences.join(', ')}.` +
    ` Generated from ${source}, so a dependency cannot be added without appearing here.`
  );
}
