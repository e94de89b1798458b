// A page-wide signal that the ledger changed outside the screen showing it (undo and redo from the
// shell's shortcuts, the host's "changed" event), so the screen asks the core for its view again.

const eventName = 'oxbel-ledger-changed';

export function announceLedgerChange(): void {
  window.dispatchEvent(new Event(eventName));
}

export function onLedgerChange(listener: () => void): () => void {
  window.addEventListener(eventName, listener);
  return () => window.removeEventListener(eventName, listener);
}
