import { Dialog } from './Dialog';
import type { DeckProps } from './decks';

export default function CategoryDeck({ onClose }: DeckProps) {
  return (
    <Dialog title="Unassigned" onClose={onClose}>
      <p>Unassigned</p>
    </Dialog>
  );
}
