// Page script of the area scenario (test-hooks build only): reports where
// the navigation's items are drawn and which area the pane names, as
// console lines starting "lk-scenario ". It only reads the page; the
// clicks come from outside, through the real window.
(function () {
  'use strict';
  if (location.origin !== 'larkspire://app') return;
  const say = (what, value) => console.log('lk-scenario ' + what + ' ' + JSON.stringify(value));
  const ownText = (element) =>
    Array.from(element.childNodes)
      .filter((node) => node.nodeType === Node.TEXT_NODE)
      .map((node) => node.textContent)
      .join('')
      .trim();
  let lastNav = '';
  let lastPane = null;
  const look = () => {
    const items = Array.from(document.querySelectorAll('.lk-nav__item'));
    if (items.length > 0) {
      const nav = JSON.stringify(
        items.map((item) => {
          const box = item.getBoundingClientRect();
          return {
            label: ownText(item),
            x: Math.round(box.left + box.width / 2),
            y: Math.round(box.top + box.height / 2),
            current: item.getAttribute('aria-current') === 'page',
          };
        }),
      );
      if (nav !== lastNav) {
        lastNav = nav;
        console.log('lk-scenario nav ' + nav);
      }
    }
    const pane = document.getElementById('lk-pane');
    const label = pane ? pane.getAttribute('aria-label') : null;
    if (label !== null && label !== lastPane) {
      lastPane = label;
      say('pane', label);
    }
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true });
  window.addEventListener('resize', look);
  document.fonts.ready.then(look);
})();
