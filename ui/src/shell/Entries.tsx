// The entries the sidebar's foot and the drawer share: "Unassigned", "Inbox" and the version.

import type { ShellState, UnassignedPress } from '../viewmodels';
import { Icon } from './icons';

export function Badge({ text, amber }: { text: string | null | undefined; amber?: boolean }) {
  if (!text) return null;
  return <span class={amber ? 'badge amber' : 'badge'}>{text}</span>;
}

interface UnassignedProps {
  entry: ShellState['unassigned'] | undefined;
  onPress: (press: UnassignedPress) => void;
  /** The drawer shows the count amber whatever it counts. */
  alwaysAmber?: boolean;
  class: string;
}

export function UnassignedEntry({ entry, onPress, alwaysAmber, class: className }: UnassignedProps) {
  return (
    <button
      type="button"
      class={className}
      title={entry?.tooltip}
      data-tour="nav-unassigned"
      onClick={() => onPress(entry?.press ?? 'unassigned-rows')}
    >
      <Icon name="unassigned" />
      <span class="entry-label">Unassigned</span>
      <Badge text={entry?.badge} amber={alwaysAmber || entry?.amber} />
    </button>
  );
}

interface InboxProps {
  badge: string | null | undefined;
  active: boolean;
  onOpen: () => void;
  class: string;
}

export function InboxEntry({ badge, active, onOpen, class: className }: InboxProps) {
  return (
    <button
      type="button"
      class={active ? `${className} active` : className}
      aria-current={active ? 'page' : undefined}
      data-tour="nav-inbox"
      onClick={onOpen}
    >
      <Icon name="inbox" />
      <span class="entry-label">Inbox</span>
      <Badge text={badge} />
    </button>
  );
}

export function VersionEntry({ version, onOpen }: { version: string; onOpen: () => void }) {
  return (
    <button type="button" class="version" title="What's new" onClick={onOpen}>
      v{version}
    </button>
  );
}
