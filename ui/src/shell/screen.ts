// What every screen receives from the shell.

import type { ComponentType } from 'preact';

/** The parameters of the last navigation, or null. */
export type NavParams = Record<string, unknown> | null;

export type Navigate = (section: string, params?: NavParams) => void;

export interface ScreenProps {
  navigate: Navigate;
  params: NavParams;
  /** Grows with every navigation, so a screen can tell it was opened again with the same section. */
  navCount: number;
  /** Opens the statement import dialog. */
  onImportCsv: () => void;
}

export type Screen = ComponentType<ScreenProps>;
export type ScreenModule = { default: Screen };
