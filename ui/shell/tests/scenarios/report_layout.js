// Page script of the area, screen-reader, Orca, silent-endpoint, breathing
// and reduced-motion scenarios (test-hooks build only): reports where the
// navigation's items and the theme options are drawn, which area the pane
// names, how many findings the list holds, the Overview's service state with
// whether a read is under way, and how many marks breathe at which rates (and
// whether the page's script is told to reduce motion), as console lines
// starting "lk-scenario ". It only reads the page; the clicks, keys, focus
// changes and desktop settings come from outside, through the real window.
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
  let lastStatus = '';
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
    // The service state shows on the Overview only; the last one seen is kept.
    const state = document.querySelector('.lk-banner__state');
    const refresh = document.querySelector('.lk-app__bar .lk-button');
    if (refresh !== null) {
      const previous = lastStatus === '' ? null : JSON.parse(lastStatus).state;
      const status = JSON.stringify({
        state: state !== null ? state.textContent.trim() : previous,
        reading: refresh.getAttribute('data-reading') === 'true',
      });
      if (status !== lastStatus) {
        lastStatus = status;
        console.log('lk-scenario status ' + status);
      }
    }
  };
  // How many breathing marks in view (inside the pane's box) and out of it
  // have which rate as the engine gives it ("none" where it gives an
  // animation no rate); the names of any other animations running, the pane,
  // whether the page has the focus, how many marks are active (breathing or
  // not) and whether the page's script is told the user prefers reduced motion.
  let lastBreathing = '';
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
  const breathing = () => {
    const all = document.getAnimations();
    const animations = all.filter((a) => a.animationName === 'lk-status-breathe');
    const paneElement = document.getElementById('lk-pane');
    const view = paneElement ? paneElement.getBoundingClientRect() : { top: 0, bottom: innerHeight };
    // Rate → how many marks, in view and out of it.
    const rates = { in: {}, out: {} };
    for (const a of animations) {
      const box = a.effect.target.getBoundingClientRect();
      const seen = box.bottom > Math.max(view.top, 0) && box.top < Math.min(view.bottom, innerHeight);
      const rate = 'frameRate' in a ? String(a.frameRate) : 'none';
      const counts = rates[seen ? 'in' : 'out'];
      counts[rate] = (counts[rate] || 0) + 1;
    }
    const others = new Set(all.filter((a) => a.animationName !== 'lk-status-breathe').map((a) => a.animationName));
    const report = JSON.stringify({
      pane: lastPane,
      marks: animations.length,
      inView: rates.in,
      outOfView: rates.out,
      others: Array.from(others).sort(),
      focused: document.hasFocus(),
      active: document.querySelectorAll('.lk-status[data-status="active"] .lk-status__mark').length,
      reducedMotion: reducedMotion.matches,
    });
    if (report !== lastBreathing) {
      lastBreathing = report;
      console.log('lk-scenario breathing ' + report);
    }
  };
  // After the page's own listeners for the same events have run.
  const breathingLater = () => setTimeout(breathing, 0);
  document.addEventListener('animationstart', breathingLater);
  document.addEventListener('animationcancel', breathingLater);
  reducedMotion.addEventListener('change', breathingLater);
  window.addEventListener('focus', breathingLater);
  window.addEventListener('blur', breathingLater);
  // A scroll moves marks into view and out of it; the page rates them once
  // the engine has told it, a frame or so later.
  document.addEventListener('scroll', () => setTimeout(breathing, 100), true);
  new MutationObserver(() => {
    look();
    breathing();
  }).observe(document, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  window.addEventListener('resize', look);
  document.fonts.ready.then(look);
})();
