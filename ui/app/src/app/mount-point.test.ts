import { afterEach, describe, expect, it } from 'vitest';
import { mountPoint } from './mount-point';

describe('mountPoint', () => {
  afterEach(() => {
    document.body.replaceChildren();
  });

  it('is the first element with the id root', () => {
    document.body.innerHTML = '<div id="other"></div><section id="root"></section><div id="root"></div>';
    expect(mountPoint().tagName).toBe('SECTION');
  });

  it('stops the page with "no mount point" when there is none', () => {
    document.body.innerHTML = '<div class="root"></div>';
    expect(() => mountPoint()).toThrow(new Error('no mount point'));
  });
});
