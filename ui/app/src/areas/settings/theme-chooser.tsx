import { useId, useState } from 'react';
import { themeLabel, themes, type Theme } from '../../theme/theme';

export interface ThemeChooserProps {
  value: Theme;
  onChange: (theme: Theme) => void;
}

export function ThemeChooser({ value, onChange }: ThemeChooserProps) {
  const name = useId();
  // Whether the chooser was last used from the keys: WebKitGTK does not
  // match :focus-visible on a radio reached by an arrow key, so the style
  // sheet also shows the ring on a focused option while this is set.
  const [keyboard, setKeyboard] = useState(false);
  return (
    <fieldset
      className="lk-theme"
      data-keyboard={keyboard ? 'true' : undefined}
      onPointerDown={() => setKeyboard(false)}
    >
      <legend className="lk-visually-hidden">Appearance</legend>
      {themes.map((theme) => (
        <label key={theme} className="lk-theme__option">
          <input
            type="radio"
            name={name}
            value={theme}
            checked={theme === value}
            onChange={() => onChange(theme)}
            onKeyDown={() => setKeyboard(true)}
          />
          <span>{themeLabel(theme)}</span>
        </label>
      ))}
    </fieldset>
  );
}
