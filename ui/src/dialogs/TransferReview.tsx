// The transfer review: the likely transfers between two of the user's accounts, each ticked, to be
// linked as pairs in one undoable step. The candidates and their lines come from the core.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { toast } from '../shell/toast';
import type { TransferReviewView } from '../viewmodels';
import { Dialog } from './Dialog';

const windows = [3, 7, 14, 30];
const explain =
  'Is the other account not in Oxbel? Open the row and choose Received for money that came in, or Sent for money that went out. Neither counts as income or spending.';
const nothing =
  'Nothing looks like a transfer between two of your accounts. Try a wider window above, or open the transaction and use “Link as transfer” for a settlement that took longer. Two different amounts are not one transfer.';

interface Props {
  onClose: () => void;
  /** The rows an import just added; the review then offers only pairs involving one of them. */
  newIds?: string[];
}

const keyOf = (c: { out: string; in: string }) => `${c.out}|${c.in}`;

export default function TransferReview({ onClose, newIds }: Props) {
  const [window, setWindow] = useState(3);
  const [includeTyped, setIncludeTyped] = useState(!!newIds);
  const [view, setView] = useState<TransferReviewView | null>(null);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    invoke('transfer_review', { window, includeTyped, ...(newIds ? { newIds } : {}) }).then(
      (shown) => {
        if (!current) return;
        setView(shown);
        setSelected(new Set(shown.candidates.map(keyOf)));
      },
      (e: string) => current && setError(e),
    );
    return () => {
      current = false;
    };
  }, [window, includeTyped]);

  const candidates = view?.candidates ?? [];
  const chosen = candidates.filter((c) => selected.has(keyOf(c)));

  async function link() {
    if (chosen.length === 0) return onClose();
    try {
      const said = await invoke('transfer_link', { pairs: chosen.map((c) => ({ out: c.out, in: c.in })) });
      if (said) toast(said);
      onClose();
    } catch (e) {
      setError(String(e));
    }
  }

  const toggle = (key: string) =>
    setSelected((now) => {
      const next = new Set(now);
      if (!next.delete(key)) next.add(key);
      return next;
    });

  const actions = (
    <>
      {candidates.length > 0 && (
        <button type="button" class="button primary" onClick={link}>
          Link {chosen.length} {chosen.length === 1 ? 'transfer' : 'transfers'}
        </button>
      )}
      <button type="button" class="button" onClick={onClose}>
        {candidates.length > 0 ? 'Cancel' : 'Close'}
      </button>
    </>
  );

  return (
    <Dialog title="Transfers between your accounts" onClose={onClose} width={560} actions={actions}>
      <p>{explain}</p>
      <div class="review-settings">
        <label>
          Match within
          <select value={String(window)} onChange={(e) => setWindow(Number(e.currentTarget.value))}>
            {windows.map((w) => (
              <option key={w} value={String(w)}>
                {w} days
              </option>
            ))}
          </select>
        </label>
        <label class="checkbox">
          <input type="checkbox" checked={includeTyped} onChange={(e) => setIncludeTyped(e.currentTarget.checked)} />
          include transactions I typed, or imported before 0.7.2
        </label>
      </div>
      {error && <p class="warn">{error}</p>}
      {view && candidates.length === 0 && view.hiddenNote && (
        <p>
          {view.hiddenNote}{' '}
          <button type="button" class="button" onClick={() => setIncludeTyped(true)}>
            Show them
          </button>
        </p>
      )}
      {view && candidates.length === 0 && !view.hiddenNote && <p>{nothing}</p>}
      {candidates.length > 0 && (
        <>
          <p>
            These pairs look like the same money leaving one of your accounts and arriving in another. Linking them keeps
            both bank records exactly as they are, but stops the movement being counted as spending <em>and</em> as
            income.
          </p>
          <div class="review-list">
            {candidates.map((c) => (
              <label key={keyOf(c)} class="review-pair">
                <input type="checkbox" checked={selected.has(keyOf(c))} onChange={() => toggle(keyOf(c))} />
                <span>
                  <span class="review-out">{c.outLine}</span>
                  <br />
                  <span class="review-in">{c.inLine}</span>
                </span>
                <span class="review-gap">{c.gap}</span>
              </label>
            ))}
          </div>
          <p>
            Untick anything that isn’t actually a transfer. Two unrelated payments of the same amount would otherwise be
            cancelled out. Undo is available afterwards.
          </p>
        </>
      )}
    </Dialog>
  );
}
