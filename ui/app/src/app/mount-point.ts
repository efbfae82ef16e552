/** The element the page renders into; without one the page stops here and stays empty. */
export function mountPoint(): Element {
  const root = document.querySelector('#root');
  if (root === null) throw new Error('no mount point');
  return root;
}
