// The triage deck: one card per row waiting for an account or a profile. The core holds the
// opening and answers the deck after every step; closing in any way applies what was decided.

import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import type { ArgsOf } from '../commands';
import { toast } from '../shell/toast';
import type { TriageView } from '../viewmodels';
import { Clipped } from '../widgets/Clipped';
import { ignoresKey, isTouch, useCardSwipe } from './cardSwipe';
import { type TriageDeckProps, useInOrder } from './decks';
import { Dialog } from './Dialog';

export default function TriageDeck({ kind, onClose, navigate }: TriageDeckProps) {
  const [view, setView] = useState<TriageView | null>(null);
  const [nudge, setNudge] = useState('');
  const [naming, setNaming] = useState<string | null>(null);
  const [nameProblem, setNameProblem] = useState('');
  const [error, setError] = useState('');
  const closing = useRef(false);
  const inOrder = useInOrder();
  const newAccountButton = useRef<HTMLButtonElement>(null);
  const nameField = useRef<HTMLInputElement>(null);
  const account = kind === 'account';

  useEffect(() => {
    inOrder(() => invoke('triage_open', { kind })).then(setView, (e: string) => setError(e));
  }, [kind]);
  // The focus follows the form, before the next key: into the name when it opens, back to
  // "+ New account" when it goes.
  const wasNaming = useRef(false);
  useLayoutEffect(() => {
    if (naming !== null) nameField.current?.focus();
    else if (wasNaming.current) newAccountButton.current?.focus();
    wasNaming.current = naming !== null;
  }, [naming === null]);

  const act = useCallback((args: ArgsOf<'triage_act'>) => {
    setNudge('');
    inOrder(() => invoke('triage_act', args)).then(setView, (e: string) => setError(e));
  }, [inOrder]);

  const apply = useCallback(
    async (thenList = false) => {
      if (closing.current) return;
      closing.current = true;
      try {
        const said = await inOrder(() => invoke('triage_apply', {}));
        if (said) toast(said);
      } catch (e) {
        toast(String(e));
      }
      onClose();
      if (thenList)
        navigate('transactions', account ? { account: 'Unassigned', profile: '', fy: '' } : { profile: 'Unassigned', fy: '' });
    },
    [onClose, navigate, account, inOrder],
  );

  const accept = () => {
    if (view?.suggested) act({ action: 'choose', value: view.suggested });
    else setNudge(account ? 'Pick the account this one belongs in.' : 'No suggestion for this one. Pick a profile.');
  };
  const swipe = useCardSwipe((verdict) => {
    if (verdict === 'left') return act({ action: 'skip' });
    if (view?.suggested) act({ action: 'choose', value: view.suggested });
    else setNudge(account ? 'Tap the account this one belongs in.' : 'Nothing to accept on this one. Tap a profile below.');
  });

  const onKey = (event: KeyboardEvent): boolean => {
    if (ignoresKey(event)) return false;
    if (event.key === 'Escape') {
      void apply();
      return true;
    }
    if (!view?.card) return false;
    const key = event.key;
    if (key === 'ArrowLeft' || key === 'Backspace') act({ action: 'back' });
    else if (key === 's' || key === 'S' || key === 'ArrowRight') act({ action: 'skip' });
    else if (key === 'Enter') accept();
    else if (/^[1-9]$/.test(key) && Number(key) <= Math.min(9, view.choices.length))
      act({ action: 'choose', value: view.choices[Number(key) - 1].value });
    else return false;
    return true;
  };

  async function addAccount() {
    try {
      setView(await inOrder(() => invoke('triage_new_account', { name: naming ?? '' })));
      stopNaming();
    } catch (e) {
      setNameProblem(String(e));
    }
  }
  const stopNaming = () => {
    setNaming(null);
    setNameProblem('');
  };
  // The form's own keys: Enter in the name adds, Escape anywhere in it cancels the form, not the deck.
  const onNamingKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') stopNaming();
    else if (event.key === 'Enter' && event.target instanceof HTMLInputElement) void addAccount();
    else return;
    event.preventDefault();
    event.stopPropagation();
  };

  const close = () => void apply();
  const lastKey = view ? Math.min(9, view.choices.length) : 0;
  const listLink = (
    <button type="button" class="link-button" onClick={() => void apply(true)}>
      Open them as a list instead
    </button>
  );
  const actions = view && (
    <>
      <button type="button" class="button" disabled={!view.canBack} onClick={() => act({ action: 'back' })}>
        Back
      </button>
      {view.card && view.decision && (
        <button type="button" class="button" onClick={() => act({ action: 'undo' })}>
          Undo this one
        </button>
      )}
      {view.card && (
        <button type="button" class="button" onClick={() => act({ action: 'skip' })}>
          Skip
        </button>
      )}
      <button type="button" class="button primary" disabled={view.decided === 0 && !!view.card} onClick={close}>
        {view.card || view.decided > 0 ? view.apply : 'Close'}
      </button>
    </>
  );

  return (
    <Dialog title={view?.title ?? (account ? 'File into accounts' : 'Assign profiles')} onClose={close} width={460}
      closeTitle="Close. Anything you assigned is kept." actions={actions} onKey={onKey}>
      {error && <p class="warn">{error}</p>}
      {view && (
        <>
          <progress class="deck-progress" max={1} value={view.progress} />
          <p class="deck-count">
            {view.position} <span class="deck-tally">{view.tally}</span>
          </p>
          {view.card ? (
            <>
              <div class="deck-card" {...swipe.handlers} style={swipe.style}>
                {swipe.label && (
                  <span class="deck-verdict">{swipe.label === 'left' ? 'Skip' : (view.suggested ?? 'No suggestion')}</span>
                )}
                <div class="deck-when">{view.card.when}</div>
                <Clipped class="deck-name" text={view.card.description} />
                <div class={view.card.moneyIn ? 'money-in' : 'money-out'}>{view.card.amount}</div>
                {view.card.category && <div class="deck-category">{view.card.category}</div>}
              </div>
              <p class="deck-hint">
                {account ? (
                  view.choices.length > 0 ? 'Which account is this in?' : 'No manual account to file into yet. Make one below.'
                ) : view.suggested ? (
                  <>
                    Looks like <strong>{view.suggested}</strong>
                    {view.suggestionDetail}
                  </>
                ) : (
                  'No pattern on this account yet'
                )}
              </p>
              <div class="deck-choices">
                {view.choices.map((c, i) => (
                  <button
                    key={c.value}
                    type="button"
                    class={`button choice${c.value === view.suggested ? ' suggested' : ''}${c.value === view.decision ? ' chosen' : ''}`}
                    style={{ borderColor: c.color || undefined }}
                    onClick={() => act({ action: 'choose', value: c.value })}
                  >
                    {i < 9 && <kbd>{i + 1}</kbd>} {c.label}
                  </button>
                ))}
              </div>
              {account &&
                (naming === null ? (
                  <button ref={newAccountButton} type="button" class="button" onClick={() => setNaming('')}>
                    + New account
                  </button>
                ) : (
                  <div class="deck-new-account" onKeyDown={onNamingKey}>
                    <label>
                      New account name
                      <input
                        ref={nameField}
                        type="text"
                        placeholder="Account name"
                        value={naming}
                        onInput={(e) => {
                          setNaming(e.currentTarget.value);
                          setNameProblem('');
                        }}
                      />
                    </label>
                    {nameProblem && <p class="warn">{nameProblem}</p>}
                    <button type="button" class="button primary" onClick={addAccount}>
                      Add
                    </button>
                    <button type="button" class="button" onClick={stopNaming}>
                      Cancel
                    </button>
                  </div>
                ))}
              {nudge && <p class="deck-nudge warn">{nudge}</p>}
              <p class="deck-legend">
                {isTouch()
                  ? account
                    ? 'Tap an account, or swipe left to skip.'
                    : 'Swipe the card: right accepts the suggestion, left skips.'
                  : account
                    ? 'Pick an account, or drag the card left to skip.'
                    : 'Drag the card: right accepts the suggestion, left skips.'}
                {lastKey > 0 && (
                  <>
                    {' '}Or press <kbd>1</kbd> to <kbd>{lastKey}</kbd>,
                  </>
                )}{' '}
                <kbd>S</kbd> to skip, <kbd>←</kbd> to go back.
              </p>
              {listLink}
            </>
          ) : (
            <div class="deck-end">
              <div class="deck-mark">{view.decided > 0 ? '✓' : '—'}</div>
              <h3>{view.endTitle}</h3>
              <p>{view.endBody}</p>
              {listLink}
            </div>
          )}
        </>
      )}
    </Dialog>
  );
}
