// What the review decks receive from the shell, so each deck module drops in without a change here,
// and the order their steps reach the core in.

import type { ComponentType } from 'preact';
import { useCallback, useRef } from 'preact/hooks';
import type { Navigate } from '../shell/screen';

export interface DeckProps {
  onClose: () => void;
  navigate: Navigate;
}

export interface TriageDeckProps extends DeckProps {
  kind: 'account' | 'profile';
}

export type DeckModule<P> = { default: ComponentType<P> };

/** Runs a deck's calls one after another, in the order asked: a second key pressed before the first
 * step's answer acts on the card that step left, never overtakes it. */
export function useInOrder(): <T>(call: () => Promise<T>) => Promise<T> {
  const last = useRef<Promise<unknown>>(Promise.resolve());
  return useCallback(<T,>(call: () => Promise<T>) => {
    const next = last.current.then(call);
    last.current = next.catch(() => undefined);
    return next;
  }, []);
}
