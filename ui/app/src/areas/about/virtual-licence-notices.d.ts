// The table that the build's licence-notices plugin generates from the
// installed runtime packages.
declare module 'virtual:licence-notices' {
  export const licenceNotices: readonly {
    name: string;
    version: string;
    licence: string;
    publisher?: string;
  }[];
}
