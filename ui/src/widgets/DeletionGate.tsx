// The deletion gate: the last step before something is deleted for good. Sign-in to an Oxbel
// account is not on this device yet, so there is never a password to check: the gate says so and
// asks for the slide instead. Escape, "×" or a click outside cancel, except while the action runs.

import { useRef, useState } from 'preact/hooks';
import { Dialog } from '../dialogs/Dialog';
import { SlideToConfirm } from './SlideToConfirm';

interface Props {
  title: string;
  summary: string;
  actionWord: 'Delete' | 'Disconnect';
  /** Runs the action; the gate closes through `onCancel` afterwards only if the caller wants. */
  onConfirm: () => unknown | Promise<unknown>;
  onCancel: () => void;
}

export function DeletionGate({ title, summary, actionWord, onConfirm, onCancel }: Props) {
  const [running, setRunning] = useState(false);
  const runningRef = useRef(false);
  const cancel = () => !runningRef.current && onCancel();
  const run = async () => {
    runningRef.current = true;
    setRunning(true);
    try {
      await onConfirm();
    } finally {
      runningRef.current = false;
      setRunning(false);
    }
  };
  return (
    <Dialog
      title={title}
      onClose={cancel}
      width={440}
      onKey={(event) => event.key === 'Escape' && runningRef.current}
      actions={
        <button type="button" class="button" disabled={running} onClick={cancel}>
          Cancel
        </button>
      }
    >
      <p class="muted">Nobody is signed in to a Oxbel account on this device, so there is no password to check.</p>
      <SlideToConfirm label={`Drag to ${actionWord.toLowerCase()}`} busyLabel="Working…" onComplete={run} />
      <p class="gate-summary">{summary}</p>
    </Dialog>
  );
}
