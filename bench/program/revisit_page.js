// Page script of the program's revisit benchmark (test-hooks build only). It
// reports, as console lines starting "lk-bench ", where the "Detections" and
// "Overview" items are drawn ("nav NAME X Y", once the fonts are in, and again
// after a resize), and at every entry to Detections, once its whole list is in
// the document, the entry's number, the count and whether the document has
// the focus ("entry N COUNT FOCUSED"). It only reads the page; the clicks come
// from outside, through the real window. The benchmark puts the expected
// number of findings in place of EXPECTED.
(function () {
  'use strict';
  // The program's page, or the same page in the minimal window.
  if (location.origin !== 'larkspire://app' && location.protocol !== 'file:') return;
  const expected = Number('EXPECTED');
  let entries = 0;
  let waiting = false;
  const items = document.getElementsByClassName('lk-finding');
  const pane = () => document.getElementById('lk-pane');
  document.addEventListener(
    'click',
    (event) => {
      const item = event.target instanceof Element ? event.target.closest('.lk-nav__item') : null;
      if (item !== null && item.textContent === 'Detections') waiting = true;
    },
    true,
  );
  const look = () => {
    if (!waiting) return;
    const shown = items.length;
    const empty = shown === 0 && pane() !== null && pane().textContent.includes('Nothing is being reported');
    if (!(expected > 0 && shown === expected) && !empty) return;
    waiting = false;
    entries += 1;
    console.log('lk-bench entry ' + entries + ' ' + shown + ' ' + document.hasFocus());
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true });
  const where = () => {
    const found = Array.from(document.querySelectorAll('.lk-nav__item'));
    const named = (name) => found.find((i) => i.textContent === name);
    if (named('Detections') === undefined || named('Overview') === undefined) {
      requestAnimationFrame(where);
      return;
    }
    for (const name of ['Detections', 'Overview']) {
      const box = named(name).getBoundingClientRect();
      console.log('lk-bench nav ' + name + ' ' + Math.round(box.left + box.width / 2) + ' ' + Math.round(box.top + box.height / 2));
    }
  };
  document.fonts.ready.then(where);
  window.addEventListener('resize', where);
})();
