// The page's one setting: its colour theme, kept in the web view's local
// storage and shown through `data-theme` on the root element.

export const themes = ['system', 'light', 'dark'] as const;

export type Theme = (typeof themes)[number];

export const themeKey = 'larkspire.theme';

const labels: Record<Theme, string> = {
  system: 'System',
  light: 'Light',
  dark: 'Dark',
};

export function themeLabel(theme: Theme): string {
  return labels[theme];
}

export function isTheme(value: unknown): value is Theme {
  return typeof value === 'string' && (themes as readonly string[]).includes(value);
}

function storage(): Storage | undefined {
  // Reading the property itself throws where storage is refused.
  return typeof localStorage === 'undefined' ? undefined : localStorage;
}

export function readTheme(): Theme {
  try {
    const stored = storage()?.getItem(themeKey);
    return isTheme(stored) ? stored : 'system';
  } catch {
    return 'system';
  }
}

export function applyTheme(theme: Theme): void {
  const root = typeof document === 'undefined' ? null : document.documentElement;
  if (!root) return;
  if (theme === 'system') root.removeAttribute('data-theme');
  else root.setAttribute('data-theme', theme);
  try {
    storage()?.setItem(themeKey, theme);
  } catch {
    // Full or refusing storage: the choice lasts until the page loads again.
  }
}
