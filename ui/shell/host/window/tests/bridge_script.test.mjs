// The bridge script against a fake framework internals object.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const source = readFileSync(new URL('../bridge_script.js', import.meta.url), 'utf8');

// A fresh page realm (its `window` an ordinary object of that realm, as the
// global proxy of node's vm does not behave like a browser's) whose internals record every call and answer with what
// the test chooses.
// Errors come from the page realm, so compare by name, not by prototype.
const isTypeError = (error) => error !== null && typeof error === 'object' && error.name === 'TypeError';

function page({ answer = (cmd) => Promise.resolve(cmd), internals = true } = {}) {
  const calls = [];
  const context = vm.createContext({});
  vm.runInContext('var window = {};', context);
  const window = context.window;
  if (internals) {
    window.__LARKSPIRE_INTERNALS__ = {
      invoke(...args) {
        calls.push(args);
        return answer(...args);
      },
    };
  }
  vm.runInContext(source, context);
  return { context, window, calls, bridge: window.__larkspire };
}

test('each method calls its command with the argument object the table gives', async () => {
  const { bridge, calls } = page();
  await bridge.getStatusSnapshot('ignored', 1);
  await bridge.getFindings(25);
  await bridge.getFindings();
  await bridge.controlReachable({ x: 1 });
  await bridge.startScan('/home/a', true);
  await bridge.scanProgress('job-1');
  await bridge.cancelScan('job-2');
  await bridge.pickScanTarget(false);
  const plain = JSON.parse(JSON.stringify(calls.map((c) => [c.length, ...c])));
  assert.deepEqual(plain, [
    [1, 'get_status_snapshot'],
    [2, 'get_findings', { max: 25 }],
    [2, 'get_findings', {}],
    [1, 'control_reachable'],
    [2, 'start_scan', { path: '/home/a', directory: true }],
    [2, 'scan_progress', { jobId: 'job-1' }],
    [2, 'cancel_scan', { jobId: 'job-2' }],
    [2, 'pick_scan_target', { directory: false }],
  ]);
  // getFindings() passes the key with no value, so the host sees no limit.
  assert.ok(Object.hasOwn(calls[2][1], 'max'));
  assert.equal(calls[2][1].max, undefined);
});

test('arguments pass unchanged, without checks', async () => {
  const { bridge, calls } = page();
  const odd = { not: 'a path' };
  await bridge.startScan(odd, 'true');
  assert.equal(calls[0][1].path, odd);
  assert.equal(calls[0][1].directory, 'true');
});

test('the object has exactly the seven methods and is frozen behind a fixed property', () => {
  const { window, bridge } = page();
  assert.deepEqual(Object.keys(bridge).sort(), [
    'cancelScan', 'controlReachable', 'getFindings', 'getStatusSnapshot',
    'pickScanTarget', 'scanProgress', 'startScan',
  ]);
  assert.ok(Object.isFrozen(bridge));
  const d = Object.getOwnPropertyDescriptor(window, '__larkspire');
  assert.equal(d.writable, false);
  assert.equal(d.configurable, false);
  assert.equal(d.enumerable, false);
});

test('page code cannot replace, delete or extend the bridge', () => {
  const { context, bridge } = page();
  const strictTries = [
    'window.__larkspire = {}',
    'delete window.__larkspire',
    'window.__larkspire.extra = () => 1',
    'window.__larkspire.getFindings = () => 1',
    'delete window.__larkspire.cancelScan',
    "Object.defineProperty(window, '__larkspire', { value: 1 })",
  ];
  for (const code of strictTries) {
    assert.throws(() => vm.runInContext(`'use strict'; ${code}`, context), isTypeError, code);
  }
  vm.runInContext('window.__larkspire = {}; window.__larkspire.getFindings = 1;', context);
  assert.equal(context.window.__larkspire, bridge);
  assert.equal(typeof bridge.getFindings, 'function');
});

test('promises resolve with the answer and reject with the plain text', async () => {
  const { bridge } = page({
    answer: (cmd) => (cmd === 'control_reachable' ? Promise.reject('refused') : Promise.resolve({ a: 1 })),
  });
  assert.deepEqual(await bridge.getStatusSnapshot(), { a: 1 });
  await assert.rejects(bridge.controlReachable(), (reason) => reason === 'refused');
});

test('a later change to the internals object does not reach the bridge', async () => {
  const { window, bridge, calls } = page();
  window.__LARKSPIRE_INTERNALS__.invoke = () => Promise.resolve('hijacked');
  assert.equal(await bridge.getStatusSnapshot(), 'get_status_snapshot');
  assert.equal(calls.length, 1);
});

test('without the internals object the script throws before defining anything', () => {
  const context = vm.createContext({});
  vm.runInContext('var window = {};', context);
  assert.throws(() => vm.runInContext(source, context), isTypeError);
  assert.deepEqual(Object.getOwnPropertyNames(context.window), []);
});
