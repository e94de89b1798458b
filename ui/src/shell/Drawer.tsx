// The drawer of narrow windows: a handle at the right edge opens a panel over a scrim with the
// entries the bottom tabs leave out, the theme switch and the version. It closes on Escape, on the
// scrim, on choosing an entry and on any change of section; the page does not scroll meanwhile.

import { useEffect, useRef, useState } from 'preact/hooks';
import type { ShellState, UnassignedPress } from '../viewmodels';
import { InboxEntry, UnassignedEntry, VersionEntry } from './Entries';
import { Icon } from './icons';
import type { Navigate } from './screen';
import { labelOf } from './sections';
import { Logo } from './Sidebar';
import { followSwipes } from './swipe';
import { DrawerThemeSwitch } from './ThemeSwitch';
import type { Theme } from './useShell';

interface Props {
  section: string;
  navCount: number;
  navigate: Navigate;
  theme: Theme;
  onToggleTheme: () => void;
  version: string;
  state: ShellState | null;
  onUnassigned: (press: UnassignedPress) => void;
  updateTitle?: string;
}

const sectionEntries = ['insights', 'investments', 'loans', 'reports'];

export function Drawer({ section, navCount, navigate, theme, onToggleTheme, version, state, onUnassigned }: Props) {
  const [open, setOpen] = useState(false);
  const [drag, setDrag] = useState<number | null>(null);
  const handle = useRef<HTMLButtonElement>(null);
  const close = useRef<HTMLButtonElement>(null);
  const openNow = useRef(open);
  openNow.current = open;

  useEffect(() => setOpen(false), [section, navCount]);

  useEffect(
    () =>
      followSwipes({
        enabled: () => (handle.current?.getClientRects().length ?? 0) > 0,
        isOpen: () => openNow.current,
        drag: setDrag,
        settle: setOpen,
      }),
    [],
  );

  useEffect(() => {
    if (!open) return;
    document.documentElement.classList.add('drawer-open');
    close.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setOpen(false);
      handle.current?.focus();
    };
    document.addEventListener('keydown', onKey);
    return () => {
      document.documentElement.classList.remove('drawer-open');
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  const choose =
    <A extends unknown[]>(act: (...args: A) => void) =>
    (...args: A) => {
      setOpen(false);
      act(...args);
    };
  const shown = drag ?? (open ? 1 : 0);
  const classes = ['drawer', open ? 'open' : '', drag !== null ? 'dragging' : ''].join(' ').trim();

  return (
    <>
      <button
        ref={handle}
        type="button"
        class={state?.pending ? 'drawer-handle has-pending' : 'drawer-handle'}
        aria-label={state?.drawerLabel ?? 'More'}
        aria-expanded={open}
        aria-controls="drawer-panel"
        onClick={() => setOpen(true)}
      >
        <Icon name="more" />
      </button>
      <div class={classes} style={{ '--drawer-progress': shown }}>
        <div class="drawer-scrim" onClick={() => setOpen(false)} />
        <div
          id="drawer-panel"
          class="drawer-panel"
          role="dialog"
          aria-modal="true"
          aria-label="More"
          inert={!open && drag === null}
        >
          <div class="drawer-head">
            <Logo />
            <button ref={close} type="button" class="icon-button" aria-label="Close" onClick={() => setOpen(false)}>
              <Icon name="close" />
            </button>
          </div>
          <div class="drawer-entries">
            <UnassignedEntry class="drawer-entry" entry={state?.unassigned} alwaysAmber onPress={choose(onUnassigned)} />
            <InboxEntry class="drawer-entry" badge={state?.inboxBadge} active={section === 'inbox'} onOpen={choose(() => navigate('inbox'))} />
            {sectionEntries.map((id) => (
              <button
                type="button"
                key={id}
                class={section === id ? 'drawer-entry active' : 'drawer-entry'}
                aria-current={section === id ? 'page' : undefined}
                onClick={choose(() => navigate(id))}
              >
                <Icon name={id} />
                <span class="entry-label">{labelOf(id)}</span>
              </button>
            ))}
            <DrawerThemeSwitch theme={theme} onToggle={onToggleTheme} />
          </div>
          <div class="drawer-foot">
            <VersionEntry version={version} onOpen={choose(() => navigate('inbox', { open: 'whatsnew' }))} />
          </div>
        </div>
      </div>
    </>
  );
}
