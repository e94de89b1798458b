import { Dialog } from './Dialog';
import type { TriageDeckProps } from './decks';

export default function TriageDeck({ onClose }: TriageDeckProps) {
  return (
    <Dialog title="Unassigned" onClose={onClose}>
      <p>Unassigned</p>
    </Dialog>
  );
}
