// Test-only page script for the end-to-end run: calls every bridge method,
// tries an inline script, a new window and a foreign navigation, and reports
// each outcome as one console line starting "lk-e2e ".
(function () {
  'use strict';
  const report = (what, value) => console.log('lk-e2e ' + what + ' ' + JSON.stringify(value));
  if (location.origin !== 'larkspire://app') {
    report('foreign-document', location.href);
    return;
  }
  const settle = (promise) =>
    promise.then(
      (value) => ({ ok: true, value: value }),
      (reason) => ({ ok: false, reason: reason, type: typeof reason }),
    );

  async function run() {
    // The page files came with fitting types: the style sheet applies, the
    // module bundle mounted the page (waited for as long as the test's own
    // deadline allows), its fonts loaded.
    const root = document.getElementById('root');
    while (root.childElementCount === 0) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    // A font loads once text that uses it is laid out: on a loaded machine
    // the first layout may come after the page mounted, when fonts.ready has
    // nothing to wait for yet.
    while (!Array.from(document.fonts).some((font) => font.status === 'loaded')) {
      root.getBoundingClientRect();
      await document.fonts.ready;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    report('page', {
      origin: location.origin,
      secure: window.isSecureContext,
      styleSheets: document.styleSheets.length,
      mounted: root.childElementCount > 0,
      fontsLoaded: Array.from(document.fonts).filter((font) => font.status === 'loaded').length,
    });

    const bridge = window.__larkspire;
    const descriptor = Object.getOwnPropertyDescriptor(window, '__larkspire');
    report('bridge', {
      type: typeof bridge,
      frozen: Object.isFrozen(bridge),
      writable: descriptor && descriptor.writable,
      methods: Object.keys(bridge || {}).sort(),
    });

    report('getStatusSnapshot', await settle(bridge.getStatusSnapshot()));
    report('getFindings', await settle(bridge.getFindings()));
    report('controlReachable', await settle(bridge.controlReachable()));
    const started = await settle(bridge.startScan('/etc/hostname', false));
    report('startScan', started);
    const jobId = started.ok && started.value ? started.value.job_id : 'no-job';
    report('scanProgress', await settle(bridge.scanProgress(jobId)));
    report('cancelScan', await settle(bridge.cancelScan(jobId)));
    report('unknownCommand', await settle(window.__LARKSPIRE_INTERNALS__.invoke('no_such_command')));
    report('nameWithNul', await settle(window.__LARKSPIRE_INTERNALS__.invoke('get_findings\u0000')));
    report('argumentError', await settle(bridge.getFindings(2.5)));

    // Three reads of each, held by the test against the contract tool's page
    // JSON of the same bodies: byte for byte, keys in the host's order.
    const texts = { snapshot: [], findings: [] };
    for (let i = 0; i < 3; i++) {
      texts.snapshot.push(JSON.stringify(await bridge.getStatusSnapshot()));
      texts.findings.push(JSON.stringify(await bridge.getFindings()));
    }
    report('answerTexts', texts);

    // Both the document's own policy and the host's header refuse it. The
    // report waits for both refusals, or long enough to say which is missing.
    let violation = null;
    const policies = [];
    const bothRefused = new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', (event) => {
        violation = event.violatedDirective;
        policies.push(event.originalPolicy);
        if (policies.length === 2) resolve();
      });
    });
    const inline = document.createElement('script');
    inline.textContent = 'window.__lkInlineRan = true;';
    document.head.appendChild(inline);
    await Promise.race([bothRefused, new Promise((resolve) => setTimeout(resolve, 30000))]);
    report('inlineScript', { ran: window.__lkInlineRan === true, violation: violation, policies: policies });

    report('windowOpen', { opened: window.open('https://example.com/') !== null });

    const before = location.href;
    location.href = 'https://example.com/';
    await new Promise((resolve) => setTimeout(resolve, 1500));
    report('navigation', { before: before, after: location.href });

    // Each pick waits for the test to answer the dialog. A call made while
    // the file picker is open is held until the pick has answered.
    report('pick-file-open', true);
    const order = [];
    const pick = settle(bridge.pickScanTarget(false)).then((result) => {
      order.push('pick');
      return result;
    });
    const held = settle(bridge.getStatusSnapshot()).then((result) => {
      order.push('held-call');
      return result;
    });
    report('pick-file', await pick);
    await held;
    report('held-call', order);

    // The test asks to close the window while this pick is open.
    report('pick-folder-open', true);
    report('pick-folder', await settle(bridge.pickScanTarget(true)));
  }

  window.addEventListener('load', () => {
    run().catch((error) => report('error', String(error)));
  });
})();
