import { useId } from 'react';
import { themeLabel, themes, type Theme } from '../../theme/theme';

export interface ThemeChooserProps {
  value: Theme;
  onChange: (theme: Theme) => void;
}

export function ThemeChooser({ value, onChange }: ThemeChooserProps) {
  const name = useId();
  return (
    <fieldset className="lk-theme">
      <legend className="lk-visually-hidden">Appearance</legend>
      {themes.map((theme) => (
        <label key={theme} className="lk-theme__option">
          <input
            type="radio"
            name={name}
            value={theme}
            checked={theme === value}
            onChange={() => onChange(theme)}
          />
          <span>{themeLabel(theme)}</span>
        </label>
      ))}
    </fieldset>
  );
}
