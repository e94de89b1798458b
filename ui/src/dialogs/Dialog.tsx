// A dialog over the screens: a scrim and a centred box that closes on Escape, on its "×", on a
// click on the backdrop and on its Close button (or the actions given instead). It is a modal
// layer (widgets/modal.ts): it takes the focus, keeps Tab inside, owns the keys while open and
// gives the focus back when it goes.

import type { ComponentChildren } from 'preact';
import { useId, useRef } from 'preact/hooks';
import { useModal } from '../widgets/modal';

interface Props {
  title: string;
  onClose: () => void;
  children: ComponentChildren;
  /** The box's widest, in px (480 unless given). */
  width?: number;
  /** The tooltip of the "×". */
  closeTitle?: string;
  /** Replaces the Close button. */
  actions?: ComponentChildren;
  /** Keys the dialog handles itself, wherever the focus is inside it; Escape still closes unless
   * this returns true for it. */
  onKey?: (event: KeyboardEvent) => boolean;
}

export function Dialog({ title, onClose, children, width, closeTitle, actions, onKey }: Props) {
  const box = useRef<HTMLDivElement>(null);
  // Its own id, so a dialog opened over another is named by its own title.
  const titleId = useId();
  useModal(box, (event) => {
    if (onKey?.(event)) return true;
    if (event.key !== 'Escape') return false;
    onClose();
    return true;
  });
  return (
    <div class="modal-overlay open" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div
        ref={box}
        class="modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        style={width ? { width: `min(${width}px, 100%)` } : undefined}
      >
        <header class="modal-head">
          <h2 id={titleId}>{title}</h2>
          <button type="button" class="icon-button modal-x" aria-label="Close" title={closeTitle} onClick={onClose}>
            ×
          </button>
        </header>
        <div class="modal-body">{children}</div>
        <footer class="modal-foot">
          {actions ?? (
            <button type="button" class="button" onClick={onClose}>
              Close
            </button>
          )}
        </footer>
      </div>
    </div>
  );
}
