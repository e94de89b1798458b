// The confirmation box drawn above everything else, a modal layer (modal.ts) whose confirm button
// takes the focus. While an action runs every button is disabled and the confirm button reads
// "Working…"; the backdrop and Escape cancel unless an action runs.

import { createPortal } from 'preact/compat';
import { useRef, useState } from 'preact/hooks';
import { useModal } from './modal';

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
  const box = useRef<HTMLDivElement>(null);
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

  useModal(
    box,
    (event) => {
      if (event.key !== 'Escape') return false;
      if (!running.current) onCancel();
      return true;
    },
    confirm,
  );

  return createPortal(
    <div class="modal-overlay open confirm-overlay" onClick={(e) => e.target === e.currentTarget && !running.current && onCancel()}>
      <div ref={box} class="modal confirm" tabIndex={-1} style={{ width: `min(${alternative ? 440 : 340}px, 100%)` }} role="alertdialog" aria-modal="true" aria-labelledby="confirm-title" aria-describedby="confirm-message">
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
