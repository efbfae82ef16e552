// The framework's page-side command call against a fake message handler.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const source = readFileSync(new URL('../linux/page_internals.js', import.meta.url), 'utf8');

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

test('a call posts the command and its arguments and resolves with the value', async () => {
  const { posted, invoke } = page((m) => Promise.resolve({ ok: { echo: m.cmd } }));
  assert.deepEqual(await invoke('get_findings', { max: 3 }), { echo: 'get_findings' });
  assert.deepEqual(JSON.parse(JSON.stringify(posted)), [{ cmd: 'get_findings', args: { max: 3 } }]);
  assert.equal(posted[0].args.max, 3);
});

test('null and text answers come through as themselves', async () => {
  for (const value of [null, 'a/path', 0, false]) {
    const { invoke } = page(() => Promise.resolve({ ok: value }));
    assert.equal(await invoke('x'), value);
  }
});

test('a rejection carries the plain text, not an Error', async () => {
  const { invoke } = page(() => Promise.resolve({ err: 'no-endpoint' }));
  await assert.rejects(invoke('control_reachable'), (reason) => reason === 'no-endpoint');
  const notFound = page(() => Promise.resolve({ err: 'Command nope not found' }));
  await assert.rejects(notFound.invoke('nope'), (reason) => reason === 'Command nope not found');
});

test('the internals object is frozen and fixed', () => {
  const { context } = page(() => Promise.resolve({ ok: null }));
  const d = Object.getOwnPropertyDescriptor(context, '__LARKSPIRE_INTERNALS__');
  assert.equal(d.writable, false);
  assert.equal(d.configurable, false);
  assert.ok(Object.isFrozen(d.value));
});
