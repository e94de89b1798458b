// The row's delete cross: a click asks first, a press held for 700 ms deletes at once (a ring
// shows the hold from 150 ms). Only the primary pointer button acts; the keyboard always asks.

import { useRef, useState } from 'preact/hooks';
import { ConfirmDialog } from '../../widgets/ConfirmDialog';

interface Props {
  onDelete: () => unknown | Promise<unknown>;
}

const ringAfter = 150;
const deleteAfter = 700;

export function HoldToDelete({ onDelete }: Props) {
  const [ring, setRing] = useState(false);
  const [asking, setAsking] = useState(false);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const pressedAt = useRef<number | null>(null);

  const cancel = () => {
    timers.current.forEach(clearTimeout);
    timers.current = [];
    pressedAt.current = null;
    setRing(false);
  };
  const down = (event: PointerEvent) => {
    if (event.button !== 0) return;
    cancel();
    pressedAt.current = Date.now();
    timers.current = [
      setTimeout(() => setRing(true), ringAfter),
      setTimeout(() => {
        cancel();
        onDelete();
      }, deleteAfter),
    ];
  };
  const up = (event: PointerEvent) => {
    if (event.button !== 0 || pressedAt.current === null) return;
    const held = Date.now() - pressedAt.current;
    cancel();
    if (held < ringAfter) setAsking(true);
  };

  return (
    <>
      <button
        type="button"
        class="icon-button hold-delete"
        aria-label="Delete"
        title="Click to confirm · hold to delete"
        onPointerDown={down}
        onPointerUp={up}
        onPointerLeave={cancel}
        onPointerCancel={cancel}
        onClick={(e) => {
          e.stopPropagation();
          if (e.detail === 0) setAsking(true);
        }}
      >
        <svg viewBox="0 0 30 30" width="30" height="30" aria-hidden="true">
          <defs>
            <linearGradient id="hold-ring" x1="0" y1="1" x2="0" y2="0">
              <stop offset="0" stop-color="var(--green)" />
              <stop offset="1" stop-color="var(--red)" />
            </linearGradient>
          </defs>
          {ring && <circle class="hold-ring" cx="15" cy="15" r="11" fill="none" stroke="url(#hold-ring)" stroke-width="2.5" />}
          <path d="M11 11l8 8M19 11l-8 8" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" />
        </svg>
      </button>
      {asking && (
        <ConfirmDialog
          message="Delete this transaction? Tip: press and hold the cross to delete without this prompt. You can always Undo."
          onConfirm={async () => {
            await onDelete();
            setAsking(false);
          }}
          onCancel={() => setAsking(false)}
        />
      )}
    </>
  );
}
