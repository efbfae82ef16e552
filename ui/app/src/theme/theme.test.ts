import { describe, expect, it, vi } from 'vitest';
import { applyTheme, isTheme, readTheme, themeKey, themeLabel, themes } from './theme';

describe('theme words', () => {
  it('lists system, light and dark in that order with their labels', () => {
    expect(themes).toEqual(['system', 'light', 'dark']);
    expect(themes.map(themeLabel)).toEqual(['System', 'Light', 'Dark']);
    expect(themeKey).toBe('larkspire.theme');
  });

  it.each([
    ['system', true],
    ['light', true],
    ['dark', true],
    ['Dark', false],
    ['LIGHT', false],
    [' dark', false],
    ['', false],
    [null, false],
    [undefined, false],
    [1, false],
  ])('isTheme(%j) is %s', (value, expected) => {
    expect(isTheme(value)).toBe(expected);
  });
});

describe('readTheme', () => {
  it.each([
    [null, 'system'],
    ['light', 'light'],
    ['dark', 'dark'],
    ['system', 'system'],
    ['Dark', 'system'],
    ['blue', 'system'],
    ['"dark"', 'system'],
  ])('a stored %j reads as %s', (stored, expected) => {
    if (stored !== null) localStorage.setItem(themeKey, stored);
    expect(readTheme()).toBe(expected);
  });

  it('reads system when storage throws', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    expect(readTheme()).toBe('system');
  });

  it('reads system when there is no storage interface', () => {
    vi.stubGlobal('localStorage', undefined);
    try {
      expect(readTheme()).toBe('system');
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('applyTheme', () => {
  const root = () => document.documentElement;

  it('sets data-theme for light and dark and stores the word', () => {
    applyTheme('dark');
    expect(root().getAttribute('data-theme')).toBe('dark');
    expect(localStorage.getItem(themeKey)).toBe('dark');
    applyTheme('light');
    expect(root().getAttribute('data-theme')).toBe('light');
    expect(localStorage.getItem(themeKey)).toBe('light');
  });

  it('removes data-theme for system and stores system', () => {
    applyTheme('dark');
    applyTheme('system');
    expect(root().hasAttribute('data-theme')).toBe(false);
    expect(localStorage.getItem(themeKey)).toBe('system');
  });

  it('overwrites a stored word it could not read', () => {
    localStorage.setItem(themeKey, 'Dark');
    applyTheme(readTheme());
    expect(localStorage.getItem(themeKey)).toBe('system');
    expect(root().hasAttribute('data-theme')).toBe(false);
  });

  it('still applies the theme when storage refuses writes, and it is gone on the next read', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('QuotaExceededError');
    });
    expect(() => applyTheme('dark')).not.toThrow();
    expect(root().getAttribute('data-theme')).toBe('dark');
    expect(readTheme()).toBe('system');
  });
});
