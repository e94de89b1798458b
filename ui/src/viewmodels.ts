// What the core answers for the page to show, one type per view model. Texts arrive formatted;
// the page never computes a figure or a message of its own.

/** The look of this device (`apply_stored_appearance`, `set_theme`, `set_style`, `set_accent`, `set_accent_hue`). */
export interface Appearance {
  theme: 'light' | 'dark';
  style: string;
  /** The body's class for the style: "style-" and its id, empty for the default style. */
  styleClass: string;
  /** A known accent id or a custom "h:" hue. */
  accent: string;
  /** The hue the accent paints with, for --accent-h. */
  accentHue: number;
  styles: { id: string; label: string; description: string }[];
  accents: { id: string; label: string; hue: number }[];
}

/** The ledger owner's state (`owner_state`, `owner_undo`, `owner_redo`). */
export interface OwnerState {
  hydrated: boolean;
  /** Why the ledger could not be loaded; then nothing is ever written. */
  loadError: string | null;
  canUndo: boolean;
  canRedo: boolean;
}

/** Where pressing the "Unassigned" entry leads. */
export type UnassignedPress = 'account-triage' | 'profile-triage' | 'category-deck' | 'unassigned-rows';

/** The counts the shell's frame shows (`shell_state`), refreshed every two seconds. */
export interface ShellState {
  unassigned: {
    /** The count as shown; null when nothing waits. */
    badge: string | null;
    amber: boolean;
    tooltip: string;
    press: UnassignedPress;
  };
  /** Unread notices of the inbox, as shown; null when there are none. */
  inboxBadge: string | null;
  /** The drawer handle's accessible name. */
  drawerLabel: string;
  /** True while the drawer holds something to look at. */
  pending: boolean;
  updateAvailable: boolean;
}
