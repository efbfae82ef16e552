import { Section } from '../../shared/section';
import type { Theme } from '../../theme/theme';
import { ThemeChooser } from './theme-chooser';

export interface SettingsViewProps {
  theme: Theme;
  onThemeChange: (theme: Theme) => void;
}

export function SettingsView({ theme, onThemeChange }: SettingsViewProps) {
  return (
    <Section title="Settings" level={2}>
      <Section title="Appearance" level={3}>
        <p className="lk-note">
          Stored in this application on your computer. It is not sent anywhere and it is not part of any policy.
        </p>
        <ThemeChooser value={theme} onChange={onThemeChange} />
      </Section>
      <Section title="What is not here" level={3}>
        <p className="lk-note">
          There is no control here to stop, pause or disable anything, to edit a policy, or to add an exclusion. That
          is not a permission you are missing and it is not a paid feature. This application reads your computer’s
          status and can do nothing else to it — the operations are absent from the channel it speaks, so no version of
          this window has them.
        </p>
        <p className="lk-note">
          Content updates and protection settings are decided by the service on your computer, and in a managed
          installation by whoever administers it.
        </p>
      </Section>
    </Section>
  );
}
