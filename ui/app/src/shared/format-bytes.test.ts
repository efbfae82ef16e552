import { describe, expect, it } from 'vitest';
import { formatBytes } from './format-bytes';

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [1, '1 B'],
    [1023, '1023 B'],
    [1024, '1.0 KiB'],
    [1536, '1.5 KiB'],
    [1126, '1.0 KiB'],
    [1127, '1.1 KiB'],
    // Truncated, not rounded up to 1024.0 KiB.
    [1048575, '1023.9 KiB'],
    [1048576, '1.0 MiB'],
    [1073741823, '1023.9 MiB'],
    [1073741824, '1.0 GiB'],
    // Just below 1.2 GiB.
    [1288490188, '1.1 GiB'],
    [1288490189, '1.2 GiB'],
    // No unit above GiB.
    [5 * 1024 ** 4, '5120.0 GiB'],
    [Number.MAX_SAFE_INTEGER, '8388607.9 GiB'],
  ])('%i bytes is %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});
