// Opens the review deck the "Unassigned" entry asks for, loading its module on first use.

import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import type { TriageDeckProps } from '../dialogs/decks';
import type { UnassignedPress } from '../viewmodels';
import type { Navigate } from './screen';

export type DeckRequest = Exclude<UnassignedPress, 'unassigned-rows'>;

interface Props {
  request: DeckRequest;
  onClose: () => void;
  navigate: Navigate;
}

type Loaded = { deck: ComponentType<TriageDeckProps> } | { error: unknown };

function loadDeck(request: DeckRequest): Promise<ComponentType<TriageDeckProps>> {
  return request === 'category-deck'
    ? import('../dialogs/CategoryDeck').then((m) => m.default)
    : import('../dialogs/TriageDeck').then((m) => m.default);
}

export function DeckHost({ request, onClose, navigate }: Props) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  useEffect(() => {
    let current = true;
    setLoaded(null);
    loadDeck(request).then(
      (deck) => current && setLoaded({ deck }),
      (error: unknown) => current && setLoaded({ error }),
    );
    return () => {
      current = false;
    };
  }, [request]);
  if (!loaded) return null;
  if ('error' in loaded) throw loaded.error;
  const Deck = loaded.deck;
  return <Deck kind={request === 'account-triage' ? 'account' : 'profile'} onClose={onClose} navigate={navigate} />;
}
