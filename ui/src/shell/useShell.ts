// The shell's own state: the section shown with its parameters and navigation count, the theme,
// the version, and the counts of the frame's badges.

import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { invoke, onHostEvent } from '../bridge';
import type { ShellState } from '../viewmodels';
import { applyStoredAppearance, setTheme } from './appearance';
import { announceLedgerChange, useLedgerChanges } from './ledgerChanges';
import type { NavParams, Navigate } from './screen';
import { startSection } from './sections';
import { toast } from './toast';

export type Theme = 'light' | 'dark';

export interface Nav {
  section: string;
  params: NavParams;
  navCount: number;
}

/** Used when the host cannot tell its version. */
const builtInVersion = __OXBEL_VERSION__;
const shellStateEvery = 2000;

export function useNavigation(): [Nav, Navigate] {
  const [nav, setNav] = useState<Nav>({ section: startSection, params: null, navCount: 0 });
  const navigate = useCallback<Navigate>((section, params = null) => {
    setNav((shown) => ({ section, params, navCount: shown.navCount + 1 }));
  }, []);
  return [nav, navigate];
}

/** The theme as stored; toggling paints at once and stores through the core. Once the stored look
 * is painted the host hears that the page is ready. */
export function useTheme(): [Theme, () => void] {
  const [theme, setShown] = useState<Theme>('light');
  useEffect(() => {
    applyStoredAppearance()
      .then((look) => setShown(look.theme))
      .catch(() => undefined)
      .finally(() => invoke('app_ready', {}).catch(() => undefined));
  }, []);
  const shown = useRef(theme);
  shown.current = theme;
  const toggle = useCallback(() => {
    const next: Theme = shown.current === 'dark' ? 'light' : 'dark';
    document.body.classList.toggle('light', next === 'light');
    setShown(next);
    setTheme(next).catch(() => undefined);
  }, []);
  return [theme, toggle];
}

export function useVersion(): string {
  const [version, setVersion] = useState(builtInVersion);
  useEffect(() => {
    invoke('app_version', {})
      .then(setVersion)
      .catch(() => undefined);
  }, []);
  return version;
}

/** The frame's counts, refreshed every two seconds and whenever the ledger changed (the host's
 * "changed" event is announced as such); the host's toasts show meanwhile. */
export function useShellState(): ShellState | null {
  const [state, setState] = useState<ShellState | null>(null);
  const refresh = useCallback(() => {
    invoke('shell_state', {})
      .then(setState)
      .catch(() => undefined);
  }, []);
  useEffect(() => {
    refresh();
    const timer = setInterval(refresh, shellStateEvery);
    const stop = onHostEvent((event) => {
      if (event.type === 'toast') toast(event.data.text);
      if (event.type === 'changed') void announceLedgerChange();
    });
    return () => {
      clearInterval(timer);
      stop();
    };
  }, [refresh]);
  useLedgerChanges(refresh);
  return state;
}
