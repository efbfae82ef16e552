import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Field } from './field';
import { FieldList } from './field-list';
import { Section } from './section';

describe('Field and FieldList', () => {
  it('draws a label and its value inside a list', () => {
    const { container } = render(
      <FieldList>
        <Field label="Version">1.7.0</Field>
      </FieldList>,
    );
    expect(container.innerHTML).toBe(
      '<dl class="lk-field-list"><div class="lk-field"><dt class="lk-field__label">Version</dt>' +
        '<dd class="lk-field__value">1.7.0</dd></div></dl>',
    );
  });

  it('adds the raw word as agent text', () => {
    const { container } = render(
      <Field label="State" rawValue={'paus\u200bed'}>
        Unknown to this client
      </Field>,
    );
    const raw = container.querySelector('code.lk-field__raw');
    expect(raw).toHaveAttribute('data-raw-value', 'paus\u200bed');
    expect(raw?.querySelector('bdi')?.textContent).toBe('paus<U+200B>ed');
    expect(raw?.querySelector('.lk-agent-text__note')?.textContent).toContain('This identifier contains');
  });

  it('leaves out an empty raw word', () => {
    const { container } = render(<Field label="State" rawValue="" />);
    expect(container.querySelector('.lk-field__raw')).toBeNull();
  });

  it('draws an agent label through AgentText', () => {
    const { container } = render(<Field label={'<b>x</b>'} labelFromAgent />);
    const dt = container.querySelector('dt');
    expect(dt?.querySelector('bdi.lk-agent-text')?.textContent).toBe('<b>x</b>');
    expect(dt?.querySelector('b')).toBeNull();
  });
});

describe('Section', () => {
  it.each([
    [2, 'H2'],
    [3, 'H3'],
    [4, 'H4'],
  ] as const)('level %i uses %s', (level, tag) => {
    const { container } = render(
      <Section title="Sensors" level={level}>
        <p>body</p>
      </Section>,
    );
    const section = container.querySelector('section.lk-section');
    const heading = section?.firstElementChild;
    expect(heading?.tagName).toBe(tag);
    expect(heading).toHaveClass('lk-section__title');
    expect(heading?.textContent).toBe('Sensors');
    expect(section).toHaveAttribute('aria-labelledby', heading?.id);
    expect(section?.querySelector('p')?.textContent).toBe('body');
  });

  it('gives every heading its own id', () => {
    const { container } = render(
      <>
        <Section title="A" level={2} />
        <Section title="B" level={2} />
      </>,
    );
    const ids = [...container.querySelectorAll('h2')].map((h) => h.id);
    expect(ids[0]).not.toBe('');
    expect(new Set(ids).size).toBe(2);
  });

  it('draws an agent title through AgentText', () => {
    const { container } = render(<Section title={'sensor\u2066x'} level={3} titleFromAgent />);
    expect(container.querySelector('h3 .lk-agent-text--escaped')).not.toBeNull();
  });
});
