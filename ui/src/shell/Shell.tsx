// The application: the stored look is painted at once, and once the ledger has loaded the frame
// shows: sidebar (or bottom tabs and drawer on narrow windows), the current section's screen, the
// global shortcuts, tooltips, reveal on scroll and the review decks.

import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { UnassignedPress } from '../viewmodels';
import { BottomTabs } from './BottomTabs';
import { DeckHost, type DeckRequest } from './DeckHost';
import { Drawer } from './Drawer';
import { LedgerGate } from './LedgerGate';
import { installReveal } from './reveal';
import { ScreenHost } from './ScreenHost';
import { preloadScreens } from './screenLoader';
import { cycleSection, preloadOrder } from './sections';
import { announceLedgerChange, stepHistory } from './ledgerChanges';
import { listenForShortcuts, type Shortcut } from './shortcuts';
import { Sidebar } from './Sidebar';
import { installTooltips } from './tooltips';
import { LazyDialog } from './LazyDialog';
import { ImportReviewHost } from './ImportReviewHost';
import { invoke } from '../bridge';
import { startTourEvent, type StartTourDetail } from '../guide/startTour';
import type { SetupView } from '../viewmodels';
import { toast } from './toast';
import { type Theme, useNavigation, useShellState, useTheme, useVersion } from './useShell';
import { useFeedCheck } from './useFeedCheck';
import { useUpdates } from './useUpdates';
import { ReinstallDialog, UpdateDialog, UpdatePill, WhatsNewDialog } from '../dialogs/Updates';
import type { ReinstallQuestion, ReleaseNotesEntry } from '../viewmodels';

const newTransactionSections = new Set(['dashboard', 'transactions']);
const loadImport = () => import('../dialogs/ImportDialog');
const loadReview = () => import('../dialogs/TransferReview');
const loadSetup = () => import('../guide/SetupDialog');
const loadTour = () => import('../guide/Tour');

/** A running tour: the main tour (section null) or one section's; `run` tells two starts apart. */
type RunningTour = { section: string | null; run: number } | null;

/** The transfer review is open: for the new rows of an import, or (no ids) for every row. */
type Review = { newIds?: string[] } | null;

export function App() {
  const [theme, toggleTheme] = useTheme();
  return (
    <LedgerGate>
      <Shell theme={theme} toggleTheme={toggleTheme} />
    </LedgerGate>
  );
}

function Shell({ theme, toggleTheme }: { theme: Theme; toggleTheme: () => void }) {
  const [nav, navigate] = useNavigation();
  const version = useVersion();
  const state = useShellState();
  const [deck, setDeck] = useState<DeckRequest | null>(null);
  const [importing, setImporting] = useState(false);
  const [review, setReview] = useState<Review>(null);
  const updates = useUpdates();
  useFeedCheck();
  const [updateOpen, setUpdateOpen] = useState(false);
  const [reinstall, setReinstall] = useState<ReinstallQuestion | null>(null);
  const [whatsNew, setWhatsNew] = useState<ReleaseNotesEntry[] | null>(null);
  const [setup, setSetup] = useState<SetupView | null>(null);
  const [tour, setTour] = useState<RunningTour>(null);
  const setupOpen = useRef(false);
  setupOpen.current = setup !== null;
  const main = useRef<HTMLElement>(null);
  const section = useRef(nav.section);
  section.current = nav.section;

  useEffect(() => installTooltips(), []);
  // At start: tell an update from a reinstall, ask the reinstall question when one is pending, and
  // otherwise show what changed since the version last seen.
  useEffect(() => {
    void (async () => {
      await invoke('installation_check', {}).catch(() => undefined);
      const question = await invoke('reinstall_question', {}).catch(() => null);
      if (question) setReinstall(question);
      else await showWhatsNew();
    })();
  }, []);
  const showWhatsNew = async () => {
    const notes = await invoke('whats_new', {}).catch(() => null);
    if (notes && notes.show.length > 0) setWhatsNew(notes.show);
  };
  const closeWhatsNew = useCallback(() => {
    setWhatsNew(null);
    void invoke('notice_open', { key: 'whatsnew' }).catch(() => undefined);
  }, []);
  const afterReinstall = useCallback(() => {
    setReinstall(null);
    void announceLedgerChange();
    void showWhatsNew();
  }, []);

  useEffect(() => {
    invoke('setup_view', {}).then((view) => view.open && setSetup(view), () => undefined);
  }, []);
  useEffect(() => {
    const start = (event: Event) => {
      if (setupOpen.current) return;
      const { section } = (event as CustomEvent<StartTourDetail>).detail ?? { section: null };
      setTour((running) => ({ section: section ?? null, run: (running?.run ?? 0) + 1 }));
    };
    window.addEventListener(startTourEvent, start);
    return () => window.removeEventListener(startTourEvent, start);
  }, []);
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
            void stepHistory(shortcut);
            return true;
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
  const closeDeck = useCallback(() => {
    setDeck(null);
    void announceLedgerChange();
  }, []);
  const openImport = useCallback(() => setImporting(true), []);
  const closeImport = useCallback(() => setImporting(false), []);
  const closeReview = useCallback(() => {
    setReview(null);
    void announceLedgerChange();
  }, []);
  const openTransferReview = useCallback((newIds: string[]) => setReview({ newIds }), []);
  const importProps = {
    onClose: closeImport,
    onDone: (done: { toast: string }) => {
      toast(done.toast);
      void announceLedgerChange();
    },
    onTransfersFound: (newIds: string[]) => setReview({ newIds }),
  };

  const offer = updates?.offer ?? null;
  const frame = {
    navigate,
    theme,
    onToggleTheme: toggleTheme,
    version,
    state,
    onUnassigned,
    updateTitle: offer?.settingsTitle,
  };
  return (
    <div class="app">
      <a class="skip-link" href="#main">
        Skip to content
      </a>
      <Sidebar section={nav.section} {...frame} />
      <main ref={main} id="main" class="main" tabIndex={-1} data-section={nav.section} data-nav-count={nav.navCount}>
        <ScreenHost
          section={nav.section}
          navigate={navigate}
          params={nav.params}
          navCount={nav.navCount}
          onImportCsv={openImport}
        />
      </main>
      <BottomTabs section={nav.section} navigate={navigate} />
      <Drawer section={nav.section} navCount={nav.navCount} {...frame} />
      {deck && <DeckHost request={deck} onClose={closeDeck} navigate={navigate} />}
      {importing && <LazyDialog load={loadImport} props={importProps} />}
      <ImportReviewHost onTransfersFound={openTransferReview} />
      {review && <LazyDialog load={loadReview} props={{ onClose: closeReview, newIds: review.newIds }} />}
      {offer && !updateOpen && <UpdatePill offer={offer} onOpen={() => setUpdateOpen(true)} />}
      {offer && updateOpen && <UpdateDialog offer={offer} onClose={() => setUpdateOpen(false)} />}
      {reinstall && <ReinstallDialog question={reinstall} onDone={afterReinstall} />}
      {whatsNew && !reinstall && !setup && <WhatsNewDialog entries={whatsNew} onClose={closeWhatsNew} />}
      {setup && <LazyDialog load={loadSetup} props={{ view: setup, onClose: () => setSetup(null) }} />}
      {tour && (
        <LazyDialog key={tour.run} load={loadTour} props={{ section: tour.section, navigate: (id: string) => navigate(id), onEnd: () => setTour(null) }} />
      )}
    </div>
  );
}
