// The categorising deck: one card per merchant whose spending waits for a category. The core holds
// the opening, files the rows as the user chooses (one undo for the whole opening) and answers the
// deck after every step.

import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import type { ArgsOf } from '../commands';
import { toast } from '../shell/toast';
import type { CategoryDeckView } from '../viewmodels';
import { Clipped } from '../widgets/Clipped';
import { ignoresKey, isTouch, useCardSwipe } from './cardSwipe';
import { type DeckProps, useInOrder } from './decks';
import { Dialog } from './Dialog';

export default function CategoryDeck({ onClose }: DeckProps) {
  const [view, setView] = useState<CategoryDeckView | null>(null);
  const [nudge, setNudge] = useState('');
  const [error, setError] = useState('');
  const closing = useRef(false);
  const inOrder = useInOrder();

  useEffect(() => {
    inOrder(() => invoke('category_deck_open', {})).then(setView, (e: string) => setError(e));
  }, []);

  const act = useCallback((args: ArgsOf<'category_deck_act'>) => {
    setNudge('');
    inOrder(() => invoke('category_deck_act', args)).then(setView, (e: string) => setError(e));
  }, [inOrder]);

  const close = useCallback(async () => {
    if (closing.current) return;
    closing.current = true;
    try {
      const said = await inOrder(() => invoke('category_deck_close', {}));
      if (said) toast(said);
    } catch (e) {
      toast(String(e));
    }
    onClose();
  }, [onClose, inOrder]);

  const accept = (nudgeText: string) => {
    if (view?.suggestion) act({ action: 'choose', category: view.suggestion });
    else setNudge(nudgeText);
  };
  const swipe = useCardSwipe((verdict) =>
    verdict === 'left' ? act({ action: 'skip' }) : accept('Nothing to accept on this one. Tap a category below.'),
  );

  const onKey = (event: KeyboardEvent): boolean => {
    if (ignoresKey(event)) return false;
    if (event.key === 'Escape') {
      void close();
      return true;
    }
    if (!view || view.finished) return false;
    const key = event.key;
    if (key === 'ArrowLeft' || key === 'Backspace') act({ action: 'back' });
    else if (key === 's' || key === 'S' || key === 'ArrowRight') act({ action: 'skip' });
    else if (key === 'Enter') accept('No suggestion for this one. Pick a category.');
    else if (/^[1-9]$/.test(key) && Number(key) <= view.choices.length)
      act({ action: 'choose', category: view.choices[Number(key) - 1].name });
    else return false;
    return true;
  };

  const actions = view && (
    <>
      {(!view.finished || view.hasCards) && (
        <button type="button" class="button" disabled={!view.canBack} onClick={() => act({ action: 'back' })}>
          Back
        </button>
      )}
      {!view.finished && (
        <button type="button" class="button" onClick={() => act({ action: 'skip' })}>
          Skip
        </button>
      )}
      <button type="button" class="button primary" onClick={() => void close()}>
        Done
      </button>
    </>
  );

  return (
    <Dialog title="Categorise by merchant" onClose={() => void close()} width={480}
      closeTitle="Close. Anything you categorised is kept." actions={actions} onKey={onKey}>
      {error && <p class="warn">{error}</p>}
      {view && (
        <>
          <progress class="deck-progress" max={1} value={view.progress} />
          <p class="deck-count">
            {view.position} {view.tally && <span class="deck-tally">{view.tally}</span>}
          </p>
          {!view.finished ? (
            <>
              <div class="deck-card" {...swipe.handlers} style={swipe.style}>
                {swipe.label && <span class="deck-verdict">{swipe.label === 'left' ? 'Skip' : (view.suggestion ?? 'No suggestion')}</span>}
                <Clipped class="deck-name" text={view.name} />
                <div class="deck-summary">{view.summary}</div>
                {view.rows.map((r, i) => (
                  <div key={i} class="deck-row">
                    <span>{r.when}</span> <span class="money-out">{r.amount}</span>
                    {r.description && <Clipped class="deck-row-description" text={r.description} />}
                  </div>
                ))}
                {view.more && <div class="deck-more">{view.more}</div>}
              </div>
              <p class="deck-hint">
                {view.suggestion ? (
                  <>
                    Looks like <strong>{view.suggestion}</strong> · {view.suggestionFrom}
                  </>
                ) : (
                  'No suggestion for this one'
                )}
              </p>
              {view.scopeAll && (
                <div role="radiogroup" aria-label="Apply to" class="deck-scope">
                  <label class="checkbox">
                    <input type="radio" name="scope" checked={!view.justFirst} onChange={() => act({ action: 'scope', justFirst: false })} />
                    {view.scopeAll}
                  </label>
                  <label class="checkbox">
                    <input type="radio" name="scope" checked={view.justFirst} onChange={() => act({ action: 'scope', justFirst: true })} />
                    Just the first
                  </label>
                </div>
              )}
              <div class="deck-choices">
                {view.choices.map((c, i) => (
                  <button
                    key={c.name}
                    type="button"
                    class={`button choice${c.name === view.suggestion ? ' suggested' : ''}`}
                    onClick={() => act({ action: 'choose', category: c.name })}
                  >
                    {i < 9 && <kbd>{i + 1}</kbd>} {c.emoji} {c.name}
                  </button>
                ))}
              </div>
              {nudge && <p class="deck-nudge warn">{nudge}</p>}
              <p class="deck-legend">
                {isTouch() ? (
                  'Swipe the card: right accepts the suggestion, left skips.'
                ) : (
                  <>
                    Drag the card: right accepts the suggestion, left skips. Or press <kbd>1</kbd> to <kbd>9</kbd>,{' '}
                    <kbd>Enter</kbd> for the suggestion, <kbd>S</kbd> to skip, <kbd>←</kbd> to go back.
                  </>
                )}
              </p>
            </>
          ) : (
            <div class="deck-end">
              <div class="deck-mark">{view.endMark}</div>
              <h3>{view.endTitle}</h3>
              <p>{view.endBody}</p>
            </div>
          )}
        </>
      )}
    </Dialog>
  );
}
