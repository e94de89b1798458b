// A dialog over the screens: a scrim and a centred box that takes the focus, closes on Escape, on
// its "×", on a click on the backdrop and on its Close button (or the actions given instead), and
// gives the focus back when it goes.

import type { ComponentChildren } from 'preact';
import { useEffect, useRef } from 'preact/hooks';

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
  /** Keys the dialog handles itself; Escape still closes unless this returns true for it. */
  onKey?: (event: KeyboardEvent) => boolean;
}

export function Dialog({ title, onClose, children, width, closeTitle, actions, onKey }: Props) {
  const box = useRef<HTMLDivElement>(null);
  // The latest handlers, so the focus is taken and given back once per opening, not per drawing.
  const handlers = useRef({ onKey, onClose });
  handlers.current = { onKey, onClose };
  useEffect(() => {
    const before = document.activeElement;
    box.current?.focus();
    const listen = (event: KeyboardEvent) => {
      if (handlers.current.onKey?.(event)) return;
      if (event.key === 'Escape') handlers.current.onClose();
    };
    document.addEventListener('keydown', listen);
    return () => {
      document.removeEventListener('keydown', listen);
      if (before instanceof HTMLElement) before.focus();
    };
  }, []);
  return (
    <div class="modal-overlay open" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div
        ref={box}
        class="modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby="dialog-title"
        tabIndex={-1}
        style={width ? { width: `min(${width}px, 100%)` } : undefined}
      >
        <header class="modal-head">
          <h2 id="dialog-title">{title}</h2>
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
