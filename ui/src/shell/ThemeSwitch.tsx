// The light/dark switch: in the sidebar a small two-label switch with a tooltip, in the drawer a
// row that names the mode it turns on.

import type { Theme } from './useShell';
import { Icon } from './icons';

interface Props {
  theme: Theme;
  onToggle: () => void;
}

export function SidebarThemeSwitch({ theme, onToggle }: Props) {
  const dark = theme === 'dark';
  return (
    <button
      type="button"
      class="theme-switch"
      role="switch"
      aria-checked={dark}
      aria-label="Dark mode"
      title={dark ? 'Switch to light mode' : 'Switch to dark mode'}
      onClick={onToggle}
    >
      <span class={dark ? 'theme-label on' : 'theme-label'}>DARK</span>
      <span class="theme-track" aria-hidden="true">
        <span class="theme-knob">
          <Icon name={dark ? 'moon' : 'sun'} />
        </span>
      </span>
      <span class={dark ? 'theme-label' : 'theme-label on'}>LIGHT</span>
    </button>
  );
}

export function DrawerThemeSwitch({ theme, onToggle }: Props) {
  const dark = theme === 'dark';
  return (
    <button type="button" class="drawer-entry" onClick={onToggle}>
      <Icon name={dark ? 'sun' : 'moon'} />
      <span class="entry-label">{dark ? 'Light mode' : 'Dark mode'}</span>
    </button>
  );
}
