import { afterEach, describe, expect, it, vi } from 'vitest';
import { pollDelay, readPollConditions } from './poll-delay';

const shown = { visible: true, batterySaver: false };

describe('pollDelay', () => {
  it.each([
    [0, 1000],
    [1, 2000],
    [2, 4000],
    [3, 8000],
    [4, 16000],
    [5, 32000],
    [6, 60000],
    [16, 60000],
    [17, 60000],
    [1000, 60000],
  ])('focused after %i failures: %i ms', (consecutiveFailures, delay) => {
    expect(pollDelay({ ...shown, focused: true, consecutiveFailures })).toBe(delay);
  });

  it.each([
    [0, 10000],
    [1, 20000],
    [2, 40000],
    [3, 60000],
    [50, 60000],
  ])('unfocused after %i failures: %i ms', (consecutiveFailures, delay) => {
    expect(pollDelay({ ...shown, focused: false, consecutiveFailures })).toBe(delay);
  });

  it.each([
    ['hidden', { visible: false, focused: true, batterySaver: false }],
    ['saving data', { visible: true, focused: true, batterySaver: true }],
    ['hidden and saving data', { visible: false, focused: false, batterySaver: true }],
  ])('no read is scheduled while %s', (_name, conditions) => {
    expect(pollDelay({ ...conditions, consecutiveFailures: 0 })).toBeUndefined();
    expect(pollDelay({ ...conditions, consecutiveFailures: 3 })).toBeUndefined();
  });
});

describe('readPollConditions', () => {
  afterEach(() => {
    delete (navigator as unknown as { connection?: unknown }).connection;
  });

  function withConnection(connection: unknown) {
    Object.defineProperty(navigator, 'connection', { value: connection, configurable: true });
  }

  it.each([
    ['no network information', undefined, false],
    ['data saver off', { saveData: false }, false],
    ['data saver on', { saveData: true }, true],
    ['a data-saver flag that is not exactly true', { saveData: 'true' }, false],
    ['a null network information', null, false],
  ])('%s', (_name, connection, batterySaver) => {
    if (connection !== undefined) withConnection(connection);
    expect(readPollConditions(2).batterySaver).toBe(batterySaver);
  });

  it('reads visibility and focus fresh from the document', () => {
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    const focus = vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    expect(readPollConditions(4)).toEqual({ visible: false, focused: false, batterySaver: false, consecutiveFailures: 4 });
    visibility.mockReturnValue('visible');
    focus.mockReturnValue(true);
    expect(readPollConditions(0)).toEqual({ visible: true, focused: true, batterySaver: false, consecutiveFailures: 0 });
  });
});
