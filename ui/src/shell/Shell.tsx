// The frame of the application: sidebar (or bottom tabs and drawer on narrow windows), the current
// section's screen, the global shortcuts, tooltips, reveal on scroll and the review decks.

import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { UnassignedPress } from '../viewmodels';
import { BottomTabs } from './BottomTabs';
import { DeckHost, type DeckRequest } from './DeckHost';
import { Drawer } from './Drawer';
import { installReveal } from './reveal';
import { ScreenHost } from './ScreenHost';
import { preloadScreens } from './screenLoader';
import { cycleSection, preloadOrder } from './sections';
import { listenForShortcuts, type Shortcut } from './shortcuts';
import { Sidebar } from './Sidebar';
import { installTooltips } from './tooltips';
import { useNavigation, useShellState, useTheme, useVersion } from './useShell';

const newTransactionSections = new Set(['dashboard', 'transactions']);

export function Shell() {
  const [nav, navigate] = useNavigation();
  const [theme, toggleTheme] = useTheme();
  const version = useVersion();
  const state = useShellState();
  const [deck, setDeck] = useState<DeckRequest | null>(null);
  const main = useRef<HTMLElement>(null);
  const section = useRef(nav.section);
  section.current = nav.section;

  useEffect(() => installTooltips(), []);
  useEffect(() => preloadScreens(preloadOrder), []);
  useEffect(() => (main.current ? installReveal(main.current) : undefined), [nav.section]);

  useEffect(
    () =>
      listenForShortcuts((shortcut: Shortcut) => {
        switch (shortcut) {
          case 'next-section':
          case 'previous-section':
            navigate(cycleSection(section.current, shortcut === 'next-section' ? 1 : -1));
            return true;
          case 'new-transaction':
            if (!newTransactionSections.has(section.current)) return false;
            navigate(section.current, { new: true, at: Date.now() });
            return true;
          case 'undo':
          case 'redo':
            return false;
        }
      }),
    [navigate],
  );

  const onUnassigned = useCallback(
    (press: UnassignedPress) => {
      if (press === 'unassigned-rows') navigate('transactions', { profile: 'Unassigned', fy: '' });
      else setDeck(press);
    },
    [navigate],
  );
  const closeDeck = useCallback(() => setDeck(null), []);

  const frame = { navigate, theme, onToggleTheme: toggleTheme, version, state, onUnassigned };
  return (
    <div class="app">
      <a class="skip-link" href="#main">
        Skip to content
      </a>
      <Sidebar section={nav.section} {...frame} />
      <main ref={main} id="main" class="main" tabIndex={-1} data-section={nav.section} data-nav-count={nav.navCount}>
        <ScreenHost section={nav.section} navigate={navigate} params={nav.params} navCount={nav.navCount} />
      </main>
      <BottomTabs section={nav.section} navigate={navigate} />
      <Drawer section={nav.section} navCount={nav.navCount} {...frame} />
      {deck && <DeckHost request={deck} onClose={closeDeck} navigate={navigate} />}
    </div>
  );
}
