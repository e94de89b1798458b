// The update dialog, the "What's new" dialog and the question asked after a reinstall. Every text
// comes from the core; these place them and run the commands.

import { useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { toast } from '../shell/toast';
import type { ReinstallQuestion, ReleaseNotesEntry, UpdateOffer } from '../viewmodels';
import { SlideToConfirm } from '../widgets/SlideToConfirm';
import { Dialog } from './Dialog';

const pollMs = 500;

/** "Update Oxbel": installing downloads, checks the signature, installs and restarts. */
export function UpdateDialog({ offer, onClose }: { offer: UpdateOffer; onClose: () => void }) {
  const [installing, setInstalling] = useState(false);
  const [message, setMessage] = useState('');
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );

  const install = async () => {
    if (installing) return;
    setInstalling(true);
    try {
      await invoke('update_install', {});
      for (;;) {
        await new Promise((done) => setTimeout(done, pollMs));
        const state = await invoke('update_state', {});
        if (state.installing) continue;
        if (state.error) throw new Error(state.error);
        if (state.installed?.replaced) {
          await invoke('app_restart', {});
        } else if (live.current) {
          setMessage(state.installed?.message ?? '');
        }
        break;
      }
    } catch (error) {
      toast(error instanceof Error ? error.message : String(error));
    } finally {
      if (live.current) setInstalling(false);
    }
  };

  const close = () => !installing && onClose();
  return (
    <Dialog
      title={offer.title}
      onClose={close}
      actions={
        <>
          <button type="button" class="button" disabled={installing} onClick={close}>
            {offer.later}
          </button>
          <button type="button" class="button primary" disabled={installing || message !== ''} onClick={() => void install()}>
            {installing ? offer.installing : offer.install}
          </button>
        </>
      }
    >
      <p>
        {offer.before}
        <strong>{offer.version}</strong>
        {offer.after}
        {offer.have}
        {offer.tail}
      </p>
      {message && <p class="update-manual">{message}</p>}
    </Dialog>
  );
}

/** The pill shown on every screen while an update waits and its dialog is closed. */
export function UpdatePill({ offer, onOpen }: { offer: UpdateOffer; onOpen: () => void }) {
  return (
    <button type="button" class="update-pill" title={offer.pillTitle} onClick={onOpen}>
      <span class="update-dot" aria-hidden="true" />
      {offer.pill}
    </button>
  );
}

export function WhatsNewDialog({ entries, onClose }: { entries: ReleaseNotesEntry[]; onClose: () => void }) {
  return (
    <Dialog
      title="What's new"
      onClose={onClose}
      actions={
        <button type="button" class="button primary" onClick={onClose}>
          Got it
        </button>
      }
    >
      {entries.map((entry) => (
        <section key={entry.version} class="whats-new-entry">
          <h3>{entry.heading}</h3>
          <ul>
            {entry.items.map((item) => (
              <li key={item}>{item}</li>
            ))}
          </ul>
        </section>
      ))}
    </Dialog>
  );
}

/** "Oxbel was reinstalled": keep the ledger the earlier installation left, or remove it. */
export function ReinstallDialog({ question, onDone }: { question: ReinstallQuestion; onDone: () => void }) {
  const [removing, setRemoving] = useState(false);
  const running = useRef(false);

  const keep = async () => {
    await invoke('reinstall_keep', {}).catch(() => undefined);
    onDone();
  };
  const remove = async () => {
    running.current = true;
    try {
      const done = await invoke('device_data_clear', {});
      await invoke('reinstall_keep', {});
      toast(done.toast);
      onDone();
    } catch (error) {
      toast(error instanceof Error ? error.message : String(error));
    } finally {
      running.current = false;
    }
  };
  // "×", Escape and the backdrop step back from removing to asking, and from asking keep the data.
  const back = () => {
    if (running.current) return;
    if (removing) setRemoving(false);
    else void keep();
  };

  return (
    <Dialog
      title={question.title}
      onClose={back}
      actions={
        removing ? (
          <button type="button" class="button" onClick={back}>
            {question.back}
          </button>
        ) : (
          <>
            <button type="button" class="button" onClick={() => setRemoving(true)}>
              {question.remove}
            </button>
            <button type="button" class="button primary" onClick={() => void keep()}>
              {question.keep}
            </button>
          </>
        )
      }
    >
      {removing ? (
        <>
          <p>{question.removing}</p>
          <SlideToConfirm label={question.slide} busyLabel={question.sliding} onComplete={remove} />
        </>
      ) : (
        <p>{question.asking}</p>
      )}
    </Dialog>
  );
}
