import { afterEach, describe, expect, it } from 'vitest';
import { bridgeSource, chooseSource, errorCodeOf, errorMessageOf, noServiceSource, type Bridge } from './source';

describe('errorCodeOf', () => {
  it.each([
    ['no-endpoint', 'no-endpoint'],
    ['refused', 'refused'],
    ['denied', 'denied'],
    ['incompatible', 'incompatible'],
    ['unidentified', 'unidentified'],
    ['the agent is INCOMPATIBLE with you', 'incompatible'],
    ['No-Endpoint', 'no-endpoint'],
    ['denied, then refused', 'refused'],
    ['unidentified after being denied', 'unidentified'],
    ['incompatible and unidentified', 'unidentified'],
    ['refused: no-endpoint', 'no-endpoint'],
    ['permission denied', 'denied'],
    ['permission', 'denied'],
    ['permission refused', 'refused'],
    ['the service is not installed', 'no-endpoint'],
    ['No such file or directory', 'no-endpoint'],
    ['schema mismatch', 'incompatible'],
    ['bad version', 'incompatible'],
    ['Command get_status_snapshot not found', 'refused'],
    ['', 'refused'],
  ])('a rejection with the text %j gives %s', (text, code) => {
    expect(errorCodeOf(text)).toBe(code);
  });

  it.each([
    ['an error object', new Error('Permission denied'), 'denied'],
    ['a type error', new TypeError('NO-ENDPOINT here'), 'no-endpoint'],
    ['a number', 42, 'refused'],
    ['a plain object naming a code', { message: 'denied' }, 'refused'],
    ['null', null, 'refused'],
    ['undefined', undefined, 'refused'],
  ])('%s gives %s', (_name, rejection, code) => {
    expect(errorCodeOf(rejection)).toBe(code);
  });
});

describe('errorMessageOf', () => {
  it.each([
    ['a text', 'refused', 'refused'],
    ['an error object', new Error('it broke'), 'it broke'],
    ['a number', 7, ''],
    ['an object with a message', { message: 'x' }, ''],
  ])('%s', (_name, rejection, message) => {
    expect(errorMessageOf(rejection)).toBe(message);
  });
});

const resolves = (value: unknown) => () => Promise.resolve(value);
const rejects = (value: unknown) => () => Promise.reject(value);
const throws = (value: unknown) => () => {
  throw value;
};

describe('bridgeSource', () => {
  it.each([
    ['an object', resolves({ schema_version: '1.7' }), { kind: 'snapshot', snapshot: { schema_version: '1.7' } }],
    ['an array (its type is object)', resolves([1]), { kind: 'snapshot', snapshot: [1] }],
    ['null', resolves(null), { kind: 'unreachable', reason: 'refused' }],
    ['a text', resolves('{"a":1}'), { kind: 'unreachable', reason: 'refused' }],
    ['nothing', resolves(undefined), { kind: 'unreachable', reason: 'refused' }],
    ['a rejection with a code', rejects('denied'), { kind: 'unreachable', reason: 'denied' }],
    ['a rejection with an error object', rejects(new Error('incompatible')), { kind: 'unreachable', reason: 'incompatible' }],
    ['a synchronous throw', throws('no-endpoint'), { kind: 'unreachable', reason: 'no-endpoint' }],
  ])('read answered with %s', async (_name, getStatusSnapshot, answer) => {
    await expect(bridgeSource({ getStatusSnapshot }).read()).resolves.toEqual(answer);
  });

  it.each([
    ['an object', resolves({ findings: [] }), { kind: 'findings', findings: { findings: [] } }],
    ['null', resolves(null), { kind: 'unreachable', reason: 'refused' }],
    ['a rejection', rejects('unidentified'), { kind: 'unreachable', reason: 'unidentified' }],
  ])('readFindings answered with %s', async (_name, getFindings, answer) => {
    await expect(bridgeSource({ getFindings }).readFindings?.()).resolves.toEqual(answer);
  });

  it.each([
    ['null', resolves(null), { kind: 'ok' }],
    ['anything', resolves(17), { kind: 'ok' }],
    ['a rejection', rejects('denied'), { kind: 'unreachable', reason: 'denied' }],
  ])('controllable and cancelScan answered with %s', async (_name, method, answer) => {
    const source = bridgeSource({ controlReachable: method, cancelScan: method });
    await expect(source.controllable?.()).resolves.toEqual(answer);
    await expect(source.cancelScan?.('job')).resolves.toEqual(answer);
  });

  it.each([
    ['a text job_id', resolves({ job_id: 'j-1', accepted_at: 't' }), { kind: 'started', jobId: 'j-1' }],
    ['a numeric job_id', resolves({ job_id: 12 }), { kind: 'unreachable', reason: 'incompatible' }],
    ['no job_id', resolves({}), { kind: 'unreachable', reason: 'incompatible' }],
    ['null', resolves(null), { kind: 'unreachable', reason: 'incompatible' }],
    ['a text', resolves('j-1'), { kind: 'unreachable', reason: 'incompatible' }],
    ['a rejection', rejects('refused'), { kind: 'unreachable', reason: 'refused' }],
  ])('startScan answered with %s', async (_name, startScan, answer) => {
    await expect(bridgeSource({ startScan }).startScan?.('/tmp/x', false)).resolves.toEqual(answer);
  });

  it.each([
    ['an object', resolves({ state: 'running' }), { kind: 'progress', progress: { state: 'running' } }],
    ['null', resolves(null), { kind: 'unreachable', reason: 'refused' }],
    ['a rejection', rejects('no-endpoint'), { kind: 'unreachable', reason: 'no-endpoint' }],
  ])('scanProgress answered with %s', async (_name, scanProgress, answer) => {
    await expect(bridgeSource({ scanProgress }).scanProgress?.('j-1')).resolves.toEqual(answer);
  });

  it.each([
    ['a path', resolves('/home/u/file'), '/home/u/file'],
    ['an empty text', resolves(''), ''],
    ['null', resolves(null), undefined],
    ['a number', resolves(3), undefined],
    ['a rejection', rejects('refused'), undefined],
  ])('pickScanTarget answered with %s', async (_name, pickScanTarget, answer) => {
    await expect(bridgeSource({ pickScanTarget }).pickScanTarget?.(true)).resolves.toBe(answer);
  });

  it('passes the arguments to the bridge unchanged and none to the reads without any', async () => {
    const calls: unknown[][] = [];
    const record =
      (value: unknown) =>
      (...args: unknown[]) => {
        calls.push(args);
        return Promise.resolve(value);
      };
    const source = bridgeSource({
      getStatusSnapshot: record({}),
      getFindings: record({}),
      controlReachable: record(null),
      startScan: record({ job_id: 'j' }),
      scanProgress: record({}),
      cancelScan: record(null),
      pickScanTarget: record('/p'),
    });
    await source.read();
    await source.readFindings?.();
    await source.controllable?.();
    await source.startScan?.('/p q', true);
    await source.scanProgress?.('j-9');
    await source.cancelScan?.('j-9');
    await source.pickScanTarget?.(false);
    expect(calls).toEqual([[], [undefined], [], ['/p q', true], ['j-9'], ['j-9'], [false]]);
  });

  it('leaves out every member whose bridge method is missing', () => {
    expect(Object.keys(bridgeSource({})).sort()).toEqual(['read']);
    expect(Object.keys(bridgeSource({ getFindings: resolves({}), cancelScan: resolves(null) })).sort()).toEqual([
      'cancelScan',
      'read',
      'readFindings',
    ]);
    expect(Object.keys(bridgeSource({ startScan: 'not a function' } as unknown as Bridge))).toEqual(['read']);
  });

  it('a bridge that is not an object reads as refused', async () => {
    const source = bridgeSource(null as unknown as Bridge);
    expect(Object.keys(source)).toEqual(['read']);
    await expect(source.read()).resolves.toEqual({ kind: 'unreachable', reason: 'refused' });
  });
});

describe('noServiceSource and chooseSource', () => {
  afterEach(() => {
    delete (window as unknown as { __larkspire?: unknown }).__larkspire;
  });

  it('a source without a service always reads unreachable with its code and has nothing else', async () => {
    const source = noServiceSource('no-endpoint');
    expect(Object.keys(source)).toEqual(['read']);
    await expect(source.read()).resolves.toEqual({ kind: 'unreachable', reason: 'no-endpoint' });
    await expect(source.read()).resolves.toEqual({ kind: 'unreachable', reason: 'no-endpoint' });
  });

  it('without a bridge the page reads no-endpoint', async () => {
    const source = await chooseSource();
    await expect(source.read()).resolves.toEqual({ kind: 'unreachable', reason: 'no-endpoint' });
  });

  it('with a bridge the page reads through it', async () => {
    (window as unknown as { __larkspire: Bridge }).__larkspire = {
      getStatusSnapshot: resolves({ schema_version: '1.7' }),
      controlReachable: resolves(null),
    };
    const source = await chooseSource();
    expect(Object.keys(source).sort()).toEqual(['controllable', 'read']);
    await expect(source.read()).resolves.toEqual({ kind: 'snapshot', snapshot: { schema_version: '1.7' } });
  });
});
