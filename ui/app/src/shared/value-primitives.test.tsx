import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ByteCount } from './byte-count';
import { Count } from './count';
import { Duration } from './duration';
import { RelativeTime } from './relative-time';
import { Unavailable } from './unavailable';

const html = (node: React.ReactElement) => render(node).container.innerHTML;

const unavailable =
  '<span class="lk-unavailable" data-unavailable="true"><span class="lk-unavailable__text">Unavailable</span></span>';

describe('Unavailable', () => {
  it.each([
    [undefined, unavailable],
    ['', unavailable],
    [
      'the endpoint did not say',
      '<span class="lk-unavailable" data-unavailable="true"><span class="lk-unavailable__text">Unavailable</span>' +
        '<span class="lk-unavailable__because"> — the endpoint did not say</span></span>',
    ],
  ])('because %j', (because, expected) => {
    expect(html(<Unavailable because={because} />)).toBe(expected);
  });
});

describe('RelativeTime', () => {
  const now = new Date('2026-12-15T12:00:00Z');

  it.each([
    [undefined, unavailable],
    [null, unavailable],
    ['', unavailable],
  ])('%j is unavailable without a reason', (at, expected) => {
    expect(html(<RelativeTime at={at} now={now} />)).toBe(expected);
  });

  it.each(['yesterday-ish', '2026-13-45T00:00:00Z', 'not a time'])(
    'an unreadable %j is unavailable with its reason, never a wrong age',
    (at) => {
      const { container } = render(<RelativeTime at={at} now={now} />);
      expect(container.textContent).toBe('Unavailable — the timestamp could not be read');
      expect(container.querySelector('time')).toBeNull();
    },
  );

  it.each([
    ['2026-12-15T09:00:00Z', '3 hours ago'],
    ['2026-12-15T12:00:00Z', 'now'],
    ['2026-12-15T12:02:00Z', 'in 2 minutes'],
    ['2026-12-14T12:00:00.000Z', 'yesterday'],
    ['2026-12-15T11:59:00.5+00:00', '60 seconds ago'],
  ])('%s reads %j with the time as its date-time', (at, text) => {
    const { container } = render(<RelativeTime at={at} now={now} />);
    const outer = container.querySelector('span.lk-age');
    const time = outer?.querySelector('time.lk-age__relative');
    expect(time).toHaveAttribute('datetime', at);
    expect(time?.textContent).toBe(text);
  });

  it('takes the current time as milliseconds as well', () => {
    const { container } = render(<RelativeTime at="2026-12-15T11:00:00Z" now={now.getTime()} />);
    expect(container.textContent).toBe('1 hour ago');
  });
});

describe('ByteCount and Duration', () => {
  it('are unavailable without a value, never zero', () => {
    expect(html(<ByteCount value={null} />)).toBe(unavailable);
    expect(html(<ByteCount value={undefined} />)).toBe(unavailable);
    expect(html(<Duration seconds={null} />)).toBe(unavailable);
    expect(html(<Duration seconds={undefined} />)).toBe(unavailable);
  });

  it('show the size with the exact bytes as the title', () => {
    expect(html(<ByteCount value={1048575} />)).toBe(
      '<span class="lk-count" title="1048575 B">1023.9 KiB</span>',
    );
    expect(html(<ByteCount value={0} />)).toBe('<span class="lk-count" title="0 B">0 B</span>');
  });

  it('show the duration', () => {
    expect(html(<Duration seconds={90061} />)).toBe('<span class="lk-count">1d 1h 1m</span>');
    expect(html(<Duration seconds={0} />)).toBe('<span class="lk-count">0s</span>');
  });
});

describe('Count', () => {
  it.each([
    [0, '<span class="lk-count">0</span>'],
    [999, '<span class="lk-count">999</span>'],
    [1234567, '<span class="lk-count">1,234,567</span>'],
    [18446744073709552000, '<span class="lk-count">18,446,744,073,709,552,000</span>'],
  ])('%s groups digits for en-GB', (value, expected) => {
    expect(html(<Count value={value} />)).toBe(expected);
  });

  it('marks a lower bound', () => {
    expect(html(<Count value={1234567} lowerBound />)).toBe(
      '<span class="lk-count lk-count--lower-bound" data-lower-bound="true">at least 1,234,567</span>',
    );
  });

  it('is unavailable without a value, lower bound or not', () => {
    expect(html(<Count value={null} />)).toBe(unavailable);
    expect(html(<Count value={undefined} lowerBound />)).toBe(unavailable);
  });
});
