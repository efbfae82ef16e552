// The harness itself, and the policy the page runs under: the mock bridge
// behaves like the host's (frozen, plain-string rejections, argument objects),
// answers as configured, and the policy refuses connections, inline script and
// injected styles.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { defaultNow, startSession, type Session } from './harness';
import type { BridgeWindow } from './mock-bridge';
import { pagePolicy } from './policy';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

const gallery = { path: '/gallery/' };

describe('mock bridge', () => {
  it('is a frozen, fixed property with exactly the seven methods', async () => {
    const view = await session.open(gallery);
    const facts = await view.page.evaluate(() => {
      'use strict';
      const descriptor = Object.getOwnPropertyDescriptor(window, '__larkspire')!;
      const bridge = (window as unknown as BridgeWindow).__larkspire as unknown as Record<string, unknown>;
      let assignThrew = false;
      try {
        (window as unknown as Record<string, unknown>).__larkspire = {};
      } catch {
        assignThrew = true;
      }
      let addThrew = false;
      try {
        bridge.extra = () => 1;
      } catch {
        addThrew = true;
      }
      return {
        writable: descriptor.writable,
        configurable: descriptor.configurable,
        enumerable: descriptor.enumerable,
        frozen: Object.isFrozen(bridge),
        methods: Object.keys(bridge).sort(),
        assignThrew,
        addThrew,
        same: (window as unknown as BridgeWindow).__larkspire === (bridge as unknown),
      };
    });
    expect(facts).toEqual({
      writable: false,
      configurable: false,
      enumerable: false,
      frozen: true,
      methods: [
        'cancelScan',
        'controlReachable',
        'getFindings',
        'getStatusSnapshot',
        'pickScanTarget',
        'scanProgress',
        'startScan',
      ],
      assignThrew: true,
      addThrew: true,
      same: true,
    });
    await view.context.close();
  });

  it('records each call with the argument object the host would see', async () => {
    const view = await session.open(gallery);
    await view.page.evaluate(async () => {
      const b = (window as unknown as BridgeWindow).__larkspire!;
      await b.getStatusSnapshot();
      await b.getFindings();
      await b.controlReachable();
      await b.pickScanTarget(true);
      await b.startScan('/home/user/file', false).catch(() => undefined);
      await b.scanProgress('job-1').catch(() => undefined);
      await b.cancelScan('job-1');
    });
    const calls = await view.calls();
    expect(calls.map(({ method, args }) => ({ method, args }))).toEqual([
      { method: 'getStatusSnapshot', args: undefined },
      { method: 'getFindings', args: { max: undefined } },
      { method: 'controlReachable', args: undefined },
      { method: 'pickScanTarget', args: { directory: true } },
      { method: 'startScan', args: { path: '/home/user/file', directory: false } },
      { method: 'scanProgress', args: { jobId: 'job-1' } },
      { method: 'cancelScan', args: { jobId: 'job-1' } },
    ]);
    expect(calls.every((c) => c.at === defaultNow)).toBe(true);
    await view.context.close();
  });

  it('answers with fixtures by default, with fresh copies each time', async () => {
    const view = await session.open(gallery);
    const result = await view.page.evaluate(async () => {
      const first = (await (window as unknown as BridgeWindow).__larkspire!.getStatusSnapshot()) as Record<string, unknown>;
      first.schema_version = 'changed';
      const second = (await (window as unknown as BridgeWindow).__larkspire!.getStatusSnapshot()) as Record<string, unknown>;
      return {
        version: second.schema_version,
        findings: await (window as unknown as BridgeWindow).__larkspire!.getFindings(),
        reachable: await (window as unknown as BridgeWindow).__larkspire!.controlReachable(),
        picked: await (window as unknown as BridgeWindow).__larkspire!.pickScanTarget(false),
      };
    });
    expect(result.version).toMatch(/^1\./);
    expect(result.findings).toEqual({ applied_limit: 0, findings: [], omitted_by_limit: 0 });
    expect(result.reachable).toBeNull();
    expect(result.picked).toBeNull();
    await view.context.close();
  });

  it('rejects with the plain error text, in sequence, and the last answer repeats', async () => {
    const view = await session.open({
      ...gallery,
      answers: {
        getStatusSnapshot: [{ reject: 'no-endpoint' }, { reject: 'refused' }, { value: { ok: 1 } }],
      },
    });
    const outcomes = await view.page.evaluate(async () => {
      const out: unknown[] = [];
      for (let i = 0; i < 4; i++) {
        try {
          out.push(['value', await (window as unknown as BridgeWindow).__larkspire!.getStatusSnapshot()]);
        } catch (error) {
          out.push(['rejected', typeof error, error]);
        }
      }
      return out;
    });
    expect(outcomes).toEqual([
      ['rejected', 'string', 'no-endpoint'],
      ['rejected', 'string', 'refused'],
      ['value', { ok: 1 }],
      ['value', { ok: 1 }],
    ]);
    await view.setAnswers({ getStatusSnapshot: [{ reject: 'denied' }, { value: 2 }] });
    const after = await view.page.evaluate(async () =>
      Promise.allSettled([(window as unknown as BridgeWindow).__larkspire!.getStatusSnapshot(), (window as unknown as BridgeWindow).__larkspire!.getStatusSnapshot()]),
    );
    expect(after).toEqual([
      { status: 'rejected', reason: 'denied' },
      { status: 'fulfilled', value: 2 },
    ]);
    await view.context.close();
  });

  it('delays an answer in real time even under a controlled clock, and can leave one unanswered', async () => {
    const view = await session.open({
      ...gallery,
      clock: 'controlled',
      answers: { startScan: { value: { job_id: 'j' }, delayMs: 150 }, scanProgress: { hang: true } },
    });
    const outcome = await view.page.evaluate(async () => {
      const started = performance.now();
      const answer = await (window as unknown as BridgeWindow).__larkspire!.startScan('/x', false);
      const waited = performance.now() - started;
      const hung = await Promise.race([
        (window as unknown as BridgeWindow).__larkspire!.scanProgress('j').then(() => 'answered'),
        new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve('pending')))),
      ]);
      return { answer, waited, hung };
    });
    expect(outcome.answer).toEqual({ job_id: 'j' });
    expect(outcome.waited).toBeGreaterThanOrEqual(140);
    expect(outcome.hung).toBe('pending');
    await view.context.close();
  });

  it('can leave the bridge out altogether', async () => {
    const view = await session.open({ ...gallery, bridge: false });
    expect(await view.page.evaluate(() => typeof (window as unknown as BridgeWindow).__larkspire)).toBe('undefined');
    await view.context.close();
  });

  it('pins the clock, the time zone and the locale', async () => {
    const view = await session.open(gallery);
    const facts = await view.page.evaluate(() => ({
      now: Date.now(),
      zone: Intl.DateTimeFormat().resolvedOptions().timeZone,
      locale: Intl.NumberFormat().resolvedOptions().locale,
      language: navigator.language,
    }));
    expect(facts).toEqual({ now: defaultNow, zone: 'UTC', locale: 'en-GB', language: 'en-GB' });
    await view.context.close();
  });
});

describe('policy', () => {
  it('is sent as a header on documents, the same text as the meta element', async () => {
    const view = await session.open({ ...gallery, waitUntil: 'commit' });
    const response = await view.page.request.get(view.page.url().replace('/gallery/', '/'));
    expect(response.headers()['content-security-policy']).toBe(pagePolicy);
    const meta = await response.text();
    expect(meta).toContain(`<meta http-equiv="Content-Security-Policy" content="${pagePolicy}" />`);
    await view.context.close();
  });

  it('refuses connections, inline script and injected styles', async () => {
    const view = await session.open(gallery);
    const outcome = await view.page.evaluate(async () => {
      const fetched = await fetch('/index.html').then(
        () => 'fetched',
        () => 'refused',
      );
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.head.append(script);
      const style = document.createElement('style');
      style.textContent = 'body { color: rgb(1, 2, 3) }';
      document.head.append(style);
      return {
        fetched,
        inlineRan: (window as unknown as { inlineRan?: boolean }).inlineRan === true,
        colour: getComputedStyle(document.body).color,
      };
    });
    expect(outcome).toEqual({ fetched: 'refused', inlineRan: false, colour: expect.not.stringMatching('rgb(1, 2, 3)') });
    // Header and meta element each report the same refusal; the reports come as events of their own.
    const directives = async () => [...new Set((await view.violations()).map((v) => v.directive))].sort();
    await expect.poll(directives).toEqual(['connect-src', 'script-src-elem', 'style-src-elem']);
    await view.context.close();
  });
});

describe('the shipped page', () => {
  it('starts under its policy without a violation or an uncaught error', async () => {
    const view = await session.open();
    await view.page.locator('#root > *').first().waitFor();
    expect(await view.violations()).toEqual([]);
    expect(view.errors).toEqual([]);
    expect(await view.axe()).toEqual([]);
    await view.screenshot('page-start');
    await view.context.close();
  });
});
