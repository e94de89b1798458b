// The global keyboard shortcuts. The primary key is Cmd on a Mac and Ctrl elsewhere; Ctrl+Tab
// changes section on every platform. While the focus is in a text field only Ctrl+Tab and
// Primary+Enter act, so the field keeps its own undo. While a dialog, deck or editor is open none
// acts: the keys are the dialog's. A key the shell acted on stops there, so it does one thing.

import { isTextEntry, modalOpen } from '../widgets/modal';

export type Shortcut = 'next-section' | 'previous-section' | 'new-transaction' | 'undo' | 'redo';

export function isMac(): boolean {
  const nav = navigator as Navigator & { userAgentData?: { platform?: string } };
  return /mac|iphone|ipad|ipod/i.test(`${nav.platform} ${nav.userAgentData?.platform ?? ''} ${nav.userAgent}`);
}

export function shortcutOf(event: KeyboardEvent, mac: boolean): Shortcut | null {
  if (event.key === 'Tab' && event.ctrlKey && !event.altKey && !event.metaKey) {
    return event.shiftKey ? 'previous-section' : 'next-section';
  }
  const primary = mac ? event.metaKey : event.ctrlKey;
  const other = mac ? event.ctrlKey : event.metaKey;
  if (!primary || other || event.altKey) return null;
  if (event.key === 'Enter') return event.shiftKey ? null : 'new-transaction';
  if (isTextEntry(document.activeElement)) return null;
  const key = event.key.toLowerCase();
  if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
  if (key === 'y' && !event.shiftKey) return 'redo';
  return null;
}

/** Listens on the window in the capture phase; `act` answers whether the shell acted. */
export function listenForShortcuts(act: (shortcut: Shortcut) => boolean): () => void {
  const mac = isMac();
  const listener = (event: KeyboardEvent) => {
    const shortcut = shortcutOf(event, mac);
    if (!shortcut || modalOpen() || !act(shortcut)) return;
    event.preventDefault();
    event.stopPropagation();
  };
  window.addEventListener('keydown', listener, true);
  return () => window.removeEventListener('keydown', listener, true);
}
