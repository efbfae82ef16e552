// Page script of the program's Detections benchmark (test-hooks build only).
// It reports, as console lines starting "lk-bench ", where the "Detections"
// item is drawn ("nav X Y", once the fonts are in), and after a click on it
// how long the first finding took to be painted ("first MS"; for an empty
// list the note that says so) and the whole list to be in the document
// ("built MS COUNT"). It only reads the page; the click comes from outside,
// through the real window. The benchmark puts the expected number of findings
// in place of EXPECTED.
(function () {
  'use strict';
  if (location.origin !== 'larkspire://app') return;
  const expected = Number('EXPECTED');
  let clicked;
  let first = false;
  let built = false;
  const afterPaint = (report) => requestAnimationFrame(() => setTimeout(report, 0));
  document.addEventListener(
    'click',
    (event) => {
      const item = event.target instanceof Element ? event.target.closest('.lk-nav__item') : null;
      if (clicked === undefined && item !== null && item.textContent === 'Detections') clicked = performance.now();
    },
    true,
  );
  const items = document.getElementsByClassName('lk-finding');
  const look = () => {
    if (clicked === undefined || built) return;
    const pane = document.getElementById('lk-pane');
    const empty = expected === 0 && pane !== null && pane.textContent.includes('Nothing is being reported');
    const shown = items.length;
    if (!first && (shown > 0 || empty)) {
      first = true;
      afterPaint(() => console.log('lk-bench first ' + (performance.now() - clicked).toFixed(1)));
    }
    if ((expected > 0 && shown === expected) || empty) {
      built = true;
      afterPaint(() => console.log('lk-bench built ' + (performance.now() - clicked).toFixed(1) + ' ' + shown));
    }
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, characterData: true });
  const where = () => {
    const item = Array.from(document.querySelectorAll('.lk-nav__item')).find((i) => i.textContent === 'Detections');
    if (item === undefined) {
      requestAnimationFrame(where);
      return;
    }
    const box = item.getBoundingClientRect();
    console.log('lk-bench nav ' + Math.round(box.left + box.width / 2) + ' ' + Math.round(box.top + box.height / 2));
  };
  document.fonts.ready.then(where);
  window.addEventListener('resize', where);
})();
