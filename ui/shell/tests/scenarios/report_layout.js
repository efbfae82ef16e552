// Page script of the area and screen-reader scenarios (test-hooks build
// only): reports where the navigation's items and the theme options are
// drawn, which area the pane names and how many findings the list holds, as
// console lines starting "lk-scenario ". It only reads the page; the clicks
// and keys come from outside, through the real window.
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
  const edges = (element) => {
    const rect = element.getBoundingClientRect();
    return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom };
  };
  let lastNav = '';
  let lastPane = null;
  let lastTheme = '';
  let lastFindings = -1;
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
    const theme = JSON.stringify(
      Array.from(document.querySelectorAll('.lk-theme__option')).map((option) => ({
        label: option.textContent.trim(),
        box: edges(option),
      })),
    );
    if (theme !== lastTheme) {
      lastTheme = theme;
      console.log('lk-scenario theme ' + theme);
    }
    const findings = document.querySelectorAll('li.lk-finding').length;
    if (findings !== lastFindings) {
      lastFindings = findings;
      say('findings', findings);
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
