// The one path by which the page learns that the ledger changed: undo and redo, a dialog or deck
// that changed it, a screen's own change, or the host's "changed" event. Every view of ledger
// figures is read through `useLedgerView` (or redraws through `useLedgerChanges`), so a screen
// shows the ledger as it is now without a step of its own.

import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { toast } from './toast';

type Listener = () => unknown;
const listeners = new Set<Listener>();

/** Tells every view of the ledger to read it again; resolves once each has its new answer. */
export async function announceLedgerChange(): Promise<void> {
  await Promise.allSettled([...listeners].map((listener) => listener()));
}

/** Calls the latest `refresh` whenever the ledger changed, while the calling component is shown. */
export function useLedgerChanges(refresh: Listener): void {
  const latest = useRef(refresh);
  latest.current = refresh;
  useEffect(() => {
    const listener = () => latest.current();
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  }, []);
}

export interface LedgerView<T> {
  view: T | null;
  error: string;
  /** Reads the view again; resolves once it is shown. */
  refresh: () => Promise<void>;
  /** Shows a view a change answered directly. */
  setView: (view: T) => void;
}

/** A view of the ledger read with `read`: on mount, on every navigation (`navCount`) and after
 * every change. An answer that arrives after a later request's is dropped, so the newest wins. */
export function useLedgerView<T>(read: () => Promise<T>, navCount: number): LedgerView<T> {
  const [view, setShown] = useState<T | null>(null);
  const [error, setError] = useState('');
  const reader = useRef(read);
  reader.current = read;
  const asked = useRef(0);
  const refresh = useCallback(async () => {
    const ask = ++asked.current;
    try {
      const next = await reader.current();
      if (ask !== asked.current) return;
      setShown(next);
      setError('');
    } catch (e) {
      if (ask === asked.current) setError(String(e));
    }
  }, []);
  const setView = useCallback((next: T) => {
    asked.current += 1;
    setShown(next);
  }, []);
  useEffect(() => {
    void refresh();
  }, [navCount]);
  useLedgerChanges(refresh);
  return { view, error, refresh, setView };
}

/** Takes back (or does again) the newest step of the history, says which, and redraws. */
export async function stepHistory(which: 'undo' | 'redo'): Promise<void> {
  try {
    const done = await invoke(which === 'undo' ? 'owner_undo' : 'owner_redo', {});
    if (done.toast) toast(done.toast);
  } catch (e) {
    toast(String(e));
  }
  await announceLedgerChange();
}
