// The sidebar of wide windows: the logo, the theme switch, one entry per section, and at the foot
// "Unassigned", "Inbox", "Settings" and the version.

import type { ComponentChildren } from 'preact';
import type { ShellState, UnassignedPress } from '../viewmodels';
import { InboxEntry, UnassignedEntry, VersionEntry } from './Entries';
import { Icon } from './icons';
import type { Navigate } from './screen';
import { mainSections } from './sections';
import { SidebarThemeSwitch } from './ThemeSwitch';
import type { Theme } from './useShell';

interface Props {
  section: string;
  navigate: Navigate;
  theme: Theme;
  onToggleTheme: () => void;
  version: string;
  state: ShellState | null;
  onUnassigned: (press: UnassignedPress) => void;
  /** "Update 0.8.0 available" while an update waits. */
  updateTitle?: string;
}

export function Logo() {
  return (
    <div class="logo">
      oxbel<span class="logo-dot">.</span>
    </div>
  );
}

export function Sidebar({ section, navigate, theme, onToggleTheme, version, state, onUnassigned, updateTitle }: Props) {
  const entry = (id: string, label: string, extra?: ComponentChildren) => (
    <button
      type="button"
      class={section === id ? 'nav-entry active' : 'nav-entry'}
      aria-current={section === id ? 'page' : undefined}
      data-tour={`nav-${id}`}
      onClick={() => navigate(id)}
    >
      <Icon name={id} />
      <span class="entry-label">{label}</span>
      {extra}
    </button>
  );
  return (
    <aside class="sidebar">
      <div class="sidebar-head">
        <Logo />
        <SidebarThemeSwitch theme={theme} onToggle={onToggleTheme} />
      </div>
      <nav class="sidebar-nav" aria-label="Sections">
        {mainSections.map((s) => entry(s.id, s.label))}
      </nav>
      <div class="sidebar-foot">
        <UnassignedEntry class="nav-entry" entry={state?.unassigned} onPress={onUnassigned} />
        <InboxEntry
          class="nav-entry"
          badge={state?.inboxBadge}
          active={section === 'inbox'}
          onOpen={() => navigate('inbox')}
        />
        {entry('settings', 'Settings', state?.updateAvailable ? <span class="update-dot" title={updateTitle} /> : null)}
        <VersionEntry version={version} onOpen={() => navigate('inbox', { open: 'whatsnew' })} />
      </div>
    </aside>
  );
}
