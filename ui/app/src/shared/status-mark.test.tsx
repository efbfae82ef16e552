import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { StatusMark, statusWords, type StatusWord } from './status-mark';

const drawings: [StatusWord, string, string][] = [
  ['active', 'filled-circle', '<circle cx="8" cy="8" r="5.5" fill="currentColor"></circle>'],
  [
    'enabled',
    'hollow-circle',
    '<circle cx="8" cy="8" r="4.75" fill="none" stroke="currentColor" stroke-width="2"></circle>',
  ],
  ['degraded', 'triangle', '<path d="M8 2.25 14.5 13.5H1.5Z" fill="currentColor"></path>'],
  ['inactive', 'square', '<rect x="2.75" y="2.75" width="10.5" height="10.5" fill="currentColor"></rect>'],
  ['unsupported', 'dash', '<rect x="1.75" y="6.75" width="12.5" height="2.5" fill="currentColor"></rect>'],
  ['unknown', 'diamond', '<path d="M8 1.75 14.25 8 8 14.25 1.75 8Z" fill="currentColor"></path>'],
  [
    'attention',
    'octagon',
    '<path d="M5.4 1.75h5.2L14.25 5.4v5.2L10.6 14.25H5.4L1.75 10.6V5.4Z" fill="currentColor"></path>',
  ],
];

describe('StatusMark', () => {
  it('knows exactly the seven status words', () => {
    expect(drawings.map(([s]) => s)).toEqual([...statusWords]);
  });

  it.each(drawings)('%s is drawn as a %s', (status, shape, drawing) => {
    const { container } = render(<StatusMark status={status} label="Label" />);
    const mark = container.querySelector('.lk-status');
    expect(mark).toHaveAttribute('data-status', status);
    const svg = mark?.querySelector('svg.lk-status__mark');
    expect(svg).toHaveAttribute('data-shape', shape);
    expect(svg).toHaveAttribute('viewBox', '0 0 16 16');
    expect(svg).toHaveAttribute('width', '16');
    expect(svg).toHaveAttribute('height', '16');
    expect(svg).toHaveAttribute('aria-hidden', 'true');
    expect(svg).toHaveAttribute('focusable', 'false');
    expect(svg?.innerHTML).toBe(drawing);
    expect(mark?.querySelector('.lk-status__label')?.textContent).toBe('Label');
    expect(mark?.querySelector('.lk-status__reason')).toBeNull();
  });

  it('all seven shapes differ', () => {
    expect(new Set(drawings.map(([, shape]) => shape)).size).toBe(7);
  });

  it('adds a reason as agent text after a dash', () => {
    const { container } = render(
      <StatusMark status="degraded" label="Degraded" reason={'driver \u202Eoff'} />,
    );
    const reason = container.querySelector('.lk-status__reason');
    expect(reason?.textContent?.startsWith(' — driver <U+202E>off This reason contains')).toBe(true);
    expect(reason?.querySelector('.lk-agent-text--escaped')).not.toBeNull();
  });

  it('leaves out an empty reason', () => {
    const { container } = render(<StatusMark status="active" label="Active" reason="" />);
    expect(container.querySelector('.lk-status__reason')).toBeNull();
  });
});
