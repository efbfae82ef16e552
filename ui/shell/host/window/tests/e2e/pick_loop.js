// Test-only page script for the picker loop: one pick after the other, each
// opened only once the one before has answered, reported as console lines
// starting "lk-e2e ". Picks 0 to 49 alternate two folder picks and two file
// picks; picks 50 to 59 are file picks.
(function () {
  'use strict';
  if (location.origin !== 'larkspire://app') return;
  const report = (what, value) => console.log('lk-e2e ' + what + ' ' + JSON.stringify(value));
  const picks = 60;

  async function run() {
    const bridge = window.__larkspire;
    for (let n = 0; n < picks; n++) {
      const directory = n < 50 && n % 4 < 2;
      report('pick-open', { n: n, directory: directory });
      try {
        report('pick', { n: n, ok: true, value: await bridge.pickScanTarget(directory) });
      } catch (reason) {
        report('pick', { n: n, ok: false, reason: String(reason) });
      }
    }
    report('picks-done', picks);
  }

  window.addEventListener('load', () => {
    run().catch((error) => report('error', String(error)));
  });
})();
