import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { Theme } from '../../theme/theme';
import { SettingsView } from './settings-view';

describe('SettingsView', () => {
  it.each<[Theme, string, Theme]>([
    ['dark', 'System', 'system'],
    ['system', 'Light', 'light'],
    ['light', 'Dark', 'dark'],
  ])('with %s in force, choosing %s reports %s', async (current, choice, reported) => {
    const onThemeChange = vi.fn();
    render(<SettingsView theme={current} onThemeChange={onThemeChange} />);
    const radios = screen.getAllByRole('radio');
    expect(radios.map((radio) => (radio as HTMLInputElement).value)).toEqual(['system', 'light', 'dark']);
    expect(radios.filter((radio) => (radio as HTMLInputElement).checked).map((r) => (r as HTMLInputElement).value)).toEqual([
      current,
    ]);
    await userEvent.click(screen.getByRole('radio', { name: choice }));
    expect(onThemeChange).toHaveBeenCalledWith(reported);
  });

  it('groups the three options under one name in a labelled fieldset, with both notes on what is absent', () => {
    render(<SettingsView theme="system" onThemeChange={() => {}} />);
    expect(screen.getByRole('group', { name: 'Appearance' })).toHaveClass('lk-theme');
    const names = new Set(screen.getAllByRole('radio').map((radio) => radio.getAttribute('name')));
    expect(names.size).toBe(1);
    expect(screen.getByRole('region', { name: 'What is not here' }).querySelectorAll('p.lk-note')).toHaveLength(2);
    expect(screen.getByText(/^Stored in this application on your computer\./)).toBeInTheDocument();
  });

  it('two choosers on one page do not share a radio group', () => {
    render(
      <>
        <SettingsView theme="system" onThemeChange={() => {}} />
        <SettingsView theme="dark" onThemeChange={() => {}} />
      </>,
    );
    const names = new Set(screen.getAllByRole('radio').map((radio) => radio.getAttribute('name')));
    expect(names.size).toBe(2);
  });

  it('is marked as used from the keys after a key press in it, and no longer after a pointer press', async () => {
    render(<SettingsView theme="system" onThemeChange={() => {}} />);
    const chooser = screen.getByRole('group', { name: 'Appearance' });
    expect(chooser).not.toHaveAttribute('data-keyboard');
    screen.getByRole('radio', { name: 'System' }).focus();
    await userEvent.keyboard('{ArrowRight}');
    expect(chooser).toHaveAttribute('data-keyboard', 'true');
    await userEvent.click(screen.getByRole('radio', { name: 'Dark' }));
    expect(chooser).not.toHaveAttribute('data-keyboard');
  });
});
