// The framework's page-side command call against a fake message handler.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const source = readFileSync(new URL('../page_internals.js', import.meta.url), 'utf8');

function page(reply) {
  const posted = [];
  const context = vm.createContext({});
  vm.runInContext('var window = globalThis;', context);
  context.webkit = {
    messageHandlers: {
      larkspire: {
        postMessage(message) {
          posted.push(message);
          return reply(message);
        },
      },
    },
  };
  vm.runInContext(source, context);
  return { posted, invoke: context.__LARKSPIRE_INTERNALS__.invoke, context };
}

// What the host sends for an answer: the JSON text of the wrapper.
const answer = (value) => Promise.resolve(JSON.stringify({ ok: value }));

test('a call posts the command and its arguments and resolves with the value', async () => {
  const { posted, invoke } = page((m) => answer({ echo: m.cmd }));
  // Parsed in the page's realm: compared as JSON.
  assert.equal(JSON.stringify(await invoke('get_findings', { max: 3 })), '{"echo":"get_findings"}');
  assert.deepEqual(JSON.parse(JSON.stringify(posted)), [{ cmd: 'get_findings', args: { max: 3 } }]);
  assert.equal(posted[0].args.max, 3);
});

test('null and text answers come through as themselves', async () => {
  for (const value of [null, 'a/path', 0, false]) {
    const { invoke } = page(() => answer(value));
    assert.equal(await invoke('x'), value);
  }
});

test("an answer keeps the host's key order at every depth", async () => {
  const value = '{"zone":1,"agent":{"version":"4","boot_id":"b"},"list":[{"z":0,"a":[{"y":1,"b":2}]}]}';
  const { invoke } = page(() => Promise.resolve('{"ok":' + value + '}'));
  assert.equal(JSON.stringify(await invoke('get_status_snapshot')), value);
});

test('a page that replaces JSON.parse later still gets the answers', async () => {
  const { invoke, context } = page(() => answer({ a: 1 }));
  vm.runInContext('JSON.parse = () => ({ ok: "forged" });', context);
  assert.equal(JSON.stringify(await invoke('x')), '{"a":1}');
});

test('a rejection carries the plain text, not an Error', async () => {
  const { invoke } = page(() => Promise.resolve({ err: 'no-endpoint' }));
  await assert.rejects(invoke('control_reachable'), (reason) => reason === 'no-endpoint');
  const notFound = page(() => Promise.resolve({ err: 'Command nope not found' }));
  await assert.rejects(notFound.invoke('nope'), (reason) => reason === 'Command nope not found');
});

test('the internals object is frozen and fixed', () => {
  const { context } = page(() => answer(null));
  const d = Object.getOwnPropertyDescriptor(context, '__LARKSPIRE_INTERNALS__');
  assert.equal(d.writable, false);
  assert.equal(d.configurable, false);
  assert.ok(Object.isFrozen(d.value));
});

test('only JSON data is posted, so no call is left waiting for ever', async () => {
  // WebKit leaves the promise pending when it cannot clone a message; the
  // fake answers only what structured cloning can carry.
  const fn = () => 1;
  const cyclic = {};
  cyclic.self = cyclic;
  const cases = [
    { args: { max: fn }, posted: {} },
    { args: { path: 'a', directory: Symbol('s') }, posted: { path: 'a' } },
    { args: { max: 3, when: new Date(0) }, posted: { max: 3, when: '1970-01-01T00:00:00.000Z' } },
    { args: fn, posted: 'unreadable' },
    { args: cyclic, posted: 'unreadable' },
    { args: { big: 1n }, posted: 'unreadable' },
  ];
  for (const { args, posted: expected } of cases) {
    const { posted, invoke } = page((m) => {
      structuredClone(m);
      return answer(null);
    });
    assert.equal(await invoke('get_findings', args), null);
    assert.deepEqual(JSON.parse(JSON.stringify(posted[0].args)), expected);
  }
  const named = page((m) => {
    structuredClone(m);
    return Promise.resolve({ err: 'a command call must name its command' });
  });
  await assert.rejects(named.invoke(Symbol('x')), (reason) => typeof reason === 'string');
  assert.equal(named.posted[0].cmd, null);
});
