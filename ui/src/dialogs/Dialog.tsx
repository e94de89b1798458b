// A dialog over the screens: a scrim and a centred box that takes the focus, closes on Escape and
// on its Close button, and gives the focus back when it goes.

import type { ComponentChildren } from 'preact';
import { useEffect, useRef } from 'preact/hooks';

interface Props {
  title: string;
  onClose: () => void;
  children: ComponentChildren;
}

export function Dialog({ title, onClose, children }: Props) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const before = document.activeElement;
    box.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('keydown', onKey);
      if (before instanceof HTMLElement) before.focus();
    };
  }, [onClose]);
  return (
    <div class="modal-overlay open">
      <div ref={box} class="modal" role="dialog" aria-modal="true" aria-labelledby="dialog-title" tabIndex={-1}>
        <header class="modal-head">
          <h2 id="dialog-title">{title}</h2>
        </header>
        <div class="modal-body">{children}</div>
        <footer class="modal-foot">
          <button type="button" class="button" onClick={onClose}>
            Close
          </button>
        </footer>
      </div>
    </div>
  );
}
