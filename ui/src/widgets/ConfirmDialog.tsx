// The confirmation box drawn above everything else. While an action runs every button is disabled
// and the confirm button reads "Working…"; the backdrop and Escape cancel unless an action runs.

import { createPortal } from 'preact/compat';
import { useEffect, useRef, useState } from 'preact/hooks';

interface Props {
  message: string;
  onConfirm: () => unknown | Promise<unknown>;
  onCancel: () => void;
  title?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  alternativeLabel?: string;
  onAlternative?: () => unknown | Promise<unknown>;
}

export function ConfirmDialog({
  message,
  onConfirm,
  onCancel,
  title = 'Confirm deletion',
  confirmLabel = 'Delete',
  cancelLabel = 'Cancel',
  alternativeLabel,
  onAlternative,
}: Props) {
  const [working, setWorking] = useState(false);
  const running = useRef(false);
  const confirm = useRef<HTMLButtonElement>(null);
  const alternative = alternativeLabel && onAlternative;

  const run = async (action: () => unknown) => {
    if (running.current) return;
    running.current = true;
    setWorking(true);
    try {
      await action();
    } finally {
      running.current = false;
      setWorking(false);
    }
  };

  useEffect(() => {
    const before = document.activeElement;
    confirm.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      if (!running.current) onCancel();
    };
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('keydown', onKey, true);
      if (before instanceof HTMLElement) before.focus();
    };
  }, [onCancel]);

  return createPortal(
    <div class="modal-overlay open confirm-overlay" onClick={(e) => e.target === e.currentTarget && !running.current && onCancel()}>
      <div class="modal confirm" style={{ width: `min(${alternative ? 440 : 340}px, 100%)` }} role="alertdialog" aria-modal="true" aria-labelledby="confirm-title" aria-describedby="confirm-message">
        <h2 id="confirm-title">{title}</h2>
        <p id="confirm-message">{message}</p>
        <footer class="modal-foot">
          <button type="button" class="button" disabled={working} onClick={onCancel}>
            {cancelLabel}
          </button>
          {alternative && (
            <button type="button" class="button primary" disabled={working} onClick={() => run(onAlternative)}>
              {alternativeLabel}
            </button>
          )}
          <button ref={confirm} type="button" class="button danger" disabled={working} onClick={() => run(onConfirm)}>
            {working ? 'Working…' : confirmLabel}
          </button>
        </footer>
      </div>
    </div>,
    document.body,
  );
}
