// The sections of the application. The main list is also the cycle of Ctrl+Tab; Inbox and Settings
// are reached from the sidebar's foot. Each section's screen is its own module, loaded on first use.

import type { ScreenModule } from './screen';

export interface Section {
  id: string;
  label: string;
  load: () => Promise<ScreenModule>;
}

export const mainSections: readonly Section[] = [
  { id: 'dashboard', label: 'Overview', load: () => import('../screens/Overview') },
  { id: 'transactions', label: 'Transactions', load: () => import('../screens/Transactions') },
  { id: 'insights', label: 'Insights', load: () => import('../screens/Insights') },
  { id: 'receipts', label: 'Receipts', load: () => import('../screens/Receipts') },
  { id: 'investments', label: 'Investments', load: () => import('../screens/Investments') },
  { id: 'loans', label: 'Loans', load: () => import('../screens/Loans') },
  { id: 'budgets', label: 'Budget caps', load: () => import('../screens/Budgets') },
  { id: 'reports', label: 'Tax', load: () => import('../screens/Tax') },
];

export const inboxSection: Section = { id: 'inbox', label: 'Inbox', load: () => import('../screens/Inbox') };
export const settingsSection: Section = { id: 'settings', label: 'Settings', load: () => import('../screens/Settings') };

export const startSection = 'dashboard';

const allSections = [...mainSections, inboxSection, settingsSection];

/** The section whose screen shows for `id`: an id without a screen shows the Overview. */
export function sectionFor(id: string): Section {
  return allSections.find((s) => s.id === id) ?? mainSections[0];
}

export function labelOf(id: string): string {
  return sectionFor(id).label;
}

/** The next (step 1) or previous (step -1) main section, wrapping; from outside the list, the first or last. */
export function cycleSection(current: string, step: 1 | -1): string {
  const at = mainSections.findIndex((s) => s.id === current);
  const n = mainSections.length;
  const next = at < 0 ? (step === 1 ? 0 : n - 1) : (at + step + n) % n;
  return mainSections[next].id;
}

/** The order screens are preloaded in, while the page is idle. */
export const preloadOrder = ['transactions', 'insights', 'settings', 'receipts', 'investments', 'budgets', 'reports', 'loans'];
