// The import review: bank rows that came in, with the pairs that look like rows the user typed.
// "plain" imports them; "choose" merges the exact matches automatically or steps through each
// pair ("review"), recording Merge or Unsure, and applies the decisions after the last one.
// Closing at any point changes nothing: the rows stay in their notice.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { toast } from '../shell/toast';
import type { ImportReviewDone, ImportReviewPair, ImportReviewView } from '../viewmodels';
import { Dialog } from './Dialog';
import './importReview.css';

interface Props {
  reviewKey: string;
  onClose: () => void;
  /** After the decisions were applied (the dialog is closed by then). */
  onDone: (done: ImportReviewDone) => void;
}

type Decision = 'merge' | 'unsure';

export default function ImportReview({ reviewKey, onClose, onDone }: Props) {
  const [view, setView] = useState<ImportReviewView | null>(null);
  const [reviewing, setReviewing] = useState(false);
  const [decisions, setDecisions] = useState<Record<string, Decision>>({});
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    invoke('import_review_open', { key: reviewKey }).then(setView, (e) => {
      toast(String(e));
      onClose();
    });
  }, [reviewKey]);

  const finish = (answer: Promise<ImportReviewDone>) => {
    setBusy(true);
    answer.then(
      (done) => {
        onClose();
        onDone(done);
      },
      (e) => {
        setBusy(false);
        setError(String(e));
      },
    );
  };
  const apply = (chosen: Record<string, Decision>) => finish(invoke('import_review_apply', { key: reviewKey, decisions: chosen }));

  if (!view) return null;
  if (view.plain) {
    const plain = view.plain;
    const actions = (
      <>
        <button type="button" class="button primary" disabled={busy} onClick={() => apply({})}>
          {plain.confirm}
        </button>
        <button type="button" class="button" onClick={onClose}>
          {plain.cancel}
        </button>
      </>
    );
    return (
      <Dialog title={plain.title} onClose={onClose} width={470} actions={actions}>
        <p>{plain.text}</p>
        {error && <p class="warn">{error}</p>}
      </Dialog>
    );
  }
  const review = view.review;
  const choose = view.choose;
  if (!review || !choose) return null;

  if (reviewing) {
    const index = Object.keys(decisions).length;
    const pair = review.pairs[Math.min(index, review.pairs.length - 1)];
    const decide = (decision: Decision) => {
      if (busy) return;
      const next = { ...decisions, [pair.id]: decision };
      setDecisions(next);
      if (Object.keys(next).length === review.pairs.length) apply(next);
    };
    return (
      <Dialog title={review.title} onClose={onClose} width={470} actions={<></>}>
        <p class="import-review-position">{pair.position}</p>
        <PairSides pair={pair} yours={review.yours} synced={review.synced} />
        <div class="import-review-buttons">
          <button type="button" class="import-review-round" disabled={busy} onClick={() => decide('unsure')}>
            {review.unsure}
          </button>
          <button type="button" class="import-review-round merge" disabled={busy} onClick={() => decide('merge')}>
            {review.merge}
          </button>
        </div>
        <p class="muted import-review-note">{review.note}</p>
        {error && <p class="warn">{error}</p>}
      </Dialog>
    );
  }

  return (
    <Dialog title={choose.title} onClose={onClose} width={470} actions={<></>}>
      <p>{choose.lead}</p>
      <p class="muted">{choose.keeps}</p>
      <div class="import-review-choices">
        <button
          type="button"
          class="button primary import-review-choice"
          disabled={busy}
          onClick={() => finish(invoke('import_review_auto', { key: reviewKey }))}
        >
          <span>{choose.automatic}</span>
          <small>{choose.automaticHint}</small>
        </button>
        <button type="button" class="button import-review-choice" disabled={busy} onClick={() => setReviewing(true)}>
          <span>{choose.check}</span>
        </button>
      </div>
      {error && <p class="warn">{error}</p>}
    </Dialog>
  );
}

function PairSides({ pair, yours, synced }: { pair: ImportReviewPair; yours: string; synced: string }) {
  return (
    <div class="import-review-pair">
      <section class="import-review-side" aria-label={yours}>
        <h3>{yours}</h3>
        <p class="import-review-description">{pair.yours.description}</p>
        <p class="muted">{pair.yours.line}</p>
        {pair.yours.keeps.length > 0 && (
          <ul class="import-review-keeps">
            {pair.yours.keeps.map((kept) => (
              <li key={kept}>{kept}</li>
            ))}
          </ul>
        )}
      </section>
      <p class="import-review-match">{pair.match}</p>
      <section class="import-review-side" aria-label={synced}>
        <h3>{synced}</h3>
        <p class="import-review-description">{pair.synced.description}</p>
        <p class="muted">{pair.synced.line}</p>
      </section>
    </div>
  );
}
