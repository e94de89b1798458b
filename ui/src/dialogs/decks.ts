// What the review decks receive from the shell, so each deck module drops in without a change here.

import type { ComponentType } from 'preact';
import type { Navigate } from '../shell/screen';

export interface DeckProps {
  onClose: () => void;
  navigate: Navigate;
}

export interface TriageDeckProps extends DeckProps {
  kind: 'account' | 'profile';
}

export type DeckModule<P> = { default: ComponentType<P> };
