// The page's only way to reach the host: one frozen object with the seven
// methods, each calling one host command. Runs before the page's own scripts.
(function () {
  'use strict';
  // Read once: a later change to the internals object does not reach us.
  const invoke = window.__LARKSPIRE_INTERNALS__.invoke;

  Object.defineProperty(window, '__larkspire', {
    value: Object.freeze({
      getStatusSnapshot: () => invoke('get_status_snapshot'),
      getFindings: (max) => invoke('get_findings', { max: max }),
      controlReachable: () => invoke('control_reachable'),
      startScan: (path, directory) => invoke('start_scan', { path: path, directory: directory }),
      scanProgress: (jobId) => invoke('scan_progress', { jobId: jobId }),
      cancelScan: (jobId) => invoke('cancel_scan', { jobId: jobId }),
      pickScanTarget: (directory) => invoke('pick_scan_target', { directory: directory }),
    }),
    writable: false,
    configurable: false,
  });
})();
