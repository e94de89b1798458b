// The first-run set-up: welcome, profiles, accounts and a closing step, over the shell. Every
// check is the core's (setup_check answers each card's bubble and message); the page keeps what
// is typed and sends it back.

import { useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { announceLedgerChange } from '../shell/ledgerChanges';
import type { SetupCardValues, SetupCheckView, SetupView } from '../viewmodels';
import { Field, FieldGroup } from '../widgets/Field';
import { useModal } from '../widgets/modal';
import './guide.css';

const steps = ['welcome', 'profiles', 'accounts', 'done'] as const;

export default function SetupDialog({ view, onClose }: { view: SetupView; onClose: () => void }) {
  const [step, setStep] = useState(0);
  const [chosen, setChosen] = useState<string[]>(view.profiles.filter((p) => p.always).map((p) => p.name));
  const [cards, setCards] = useState<SetupCardValues[]>(view.cards);
  const [check, setCheck] = useState<SetupCheckView | null>(null);
  const [error, setError] = useState('');
  const box = useRef<HTMLDivElement>(null);
  const latest = useRef(0);

  useEffect(() => {
    const asked = ++latest.current;
    invoke('setup_check', { cards }).then((c) => asked === latest.current && setCheck(c), (e: string) => setError(String(e)));
  }, [cards]);

  async function skip() {
    await invoke('setup_skip', {}).catch(() => undefined);
    onClose();
  }
  useModal(box, (event) => {
    if (event.key !== 'Escape') return false;
    if (step === 0) void skip();
    return true;
  });

  async function finish() {
    try {
      await invoke('setup_finish', { profiles: chosen, cards });
      await announceLedgerChange();
      onClose();
    } catch (e) {
      setError(String(e));
    }
  }

  const name = steps[step];
  const complete = name !== 'accounts' || (check?.complete ?? false);
  const setCard = (i: number, patch: Partial<SetupCardValues>) => setCards(cards.map((c, at) => (at === i ? { ...c, ...patch } : c)));
  const toggle = (profile: string) => setChosen(chosen.includes(profile) ? chosen.filter((p) => p !== profile) : [...chosen, profile]);
  async function addCard() {
    const card = await invoke('setup_card', { position: cards.length });
    setCards([...cards, card]);
  }

  return (
    <div class="modal-overlay open setup-overlay">
      <div ref={box} class="modal setup" role="dialog" aria-modal="true" aria-label="Set up Oxbel" tabIndex={-1}>
        <ol class="setup-marks" aria-hidden="true">
          {steps.map((s, i) => (
            <li key={s} class={i <= step ? 'filled' : ''} />
          ))}
        </ol>
        <div class="modal-body setup-body">
          {name === 'welcome' && (
            <>
              <svg class="setup-mark" viewBox="0 0 64 64" aria-hidden="true">
                <rect width="64" height="64" rx="14" fill="#1f2430" />
                <circle cx="32" cy="32" r="18" fill="none" stroke="#fff" stroke-width="4" />
                <path d="M32 32 L44 18" stroke="#ef4444" stroke-width="4" stroke-linecap="round" />
              </svg>
              <h2>Welcome to Oxbel</h2>
              <p>
                Your money, on your device. Transactions, budgets, receipts and tax reports are stored here and nowhere else.
                Nothing leaves this device unless you connect something yourself.
              </p>
              <p class="muted">Four questions, about a minute. You can skip any of them and change all of them later.</p>
            </>
          )}
          {name === 'profiles' && (
            <>
              <h2>Whose money is it?</h2>
              <p>
                A profile keeps one kind of money apart from another: what is yours, what is the business's. It is what lets
                Oxbel work out tax on the business side without touching the rest.
              </p>
              <div class="setup-profiles">
                {view.profiles.map((p) => {
                  const on = p.always || chosen.includes(p.name);
                  return (
                    <button
                      key={p.name}
                      type="button"
                      class={`card setup-profile${on ? ' selected' : ''}`}
                      aria-pressed={on}
                      disabled={p.always}
                      onClick={() => toggle(p.name)}
                    >
                      <span class="dot" style={{ background: p.color }} aria-hidden="true" />
                      <span class="setup-profile-text">
                        <strong>{p.name}</strong>
                        <span class="muted">{p.line}</span>
                      </span>
                      <span class="setup-profile-mark">{p.always ? 'always' : on ? '✓' : ''}</span>
                    </button>
                  );
                })}
              </div>
              <p class="muted">Not sure? Personal on its own is fine. Adding one later takes a moment in Settings.</p>
            </>
          )}
          {name === 'accounts' && (
            <>
              <h2>Where is your money?</h2>
              <p>
                An account is a real account: your bank, your savings, your brokerage. It is always actual money in an actual
                place. The profiles you just picked are the buckets you divide that money into.
              </p>
              {cards.map((card, i) => (
                <AccountCard
                  key={i}
                  card={card}
                  check={check?.cards[i]}
                  view={view}
                  removable={cards.length > 1}
                  onChange={(patch) => setCard(i, patch)}
                  onRemove={() => setCards(cards.filter((_, at) => at !== i))}
                />
              ))}
              {cards.length === 1 && <p class="muted">One is enough to start. Connecting a bank or importing a CSV comes later.</p>}
              <button type="button" class="button" onClick={() => void addCard()}>
                Add account
              </button>
            </>
          )}
          {name === 'done' && <h2>All set</h2>}
          {error && (
            <p class="form-error" role="alert">
              {error}
            </p>
          )}
        </div>
        <footer class="modal-foot">
          {step > 0 && (
            <button type="button" class="button" onClick={() => setStep(step - 1)}>
              Back
            </button>
          )}
          <button type="button" class="button" onClick={() => void skip()}>
            Skip setup
          </button>
          {name === 'done' ? (
            <button type="button" class="button primary" onClick={() => void finish()}>
              Open Oxbel
            </button>
          ) : (
            <button type="button" class="button primary" disabled={!complete} onClick={() => setStep(step + 1)}>
              {step === 0 ? 'Get started' : 'Continue'}
            </button>
          )}
        </footer>
      </div>
    </div>
  );
}

interface CardProps {
  card: SetupCardValues;
  check: SetupCheckView['cards'][number] | undefined;
  view: SetupView;
  removable: boolean;
  onChange: (patch: Partial<SetupCardValues>) => void;
  onRemove: () => void;
}

function AccountCard({ card, check, view, removable, onChange, onRemove }: CardProps) {
  const kind = view.kinds.find((k) => k.value === card.kind) ?? view.kinds[0];
  // The day is shaped by the core as it is typed.
  useEffect(() => {
    if (check && check.balanceDate !== card.balanceDate) onChange({ balanceDate: check.balanceDate });
  }, [check?.balanceDate]);
  return (
    <div class="card setup-card">
      {removable && (
        <button type="button" class="icon-button setup-remove" aria-label={`Remove ${card.name.trim() || 'this account'}`} onClick={onRemove}>
          ×
        </button>
      )}
      <Field label="Account name">
        <input value={card.name} placeholder="e.g. Up Bank, Commonwealth Bank" onInput={(e) => onChange({ name: e.currentTarget.value })} />
      </Field>
      <Field label="Bubble name (required)">
        <input
          value={card.bubble}
          maxLength={5}
          placeholder={check?.placeholder ?? 'e.g. UPB'}
          onInput={(e) => onChange({ bubble: e.currentTarget.value.toUpperCase() })}
        />
      </Field>
      <FieldGroup label="Colour">
        <div class="setup-colours">
          {view.palette.map((c) => (
            <button
              key={c}
              type="button"
              class={`setup-colour${c === card.color ? ' selected' : ''}`}
              style={{ background: c }}
              aria-label={c}
              aria-pressed={c === card.color}
              onClick={() => onChange({ color: c })}
            />
          ))}
        </div>
      </FieldGroup>
      <FieldGroup label="Kind" hint={kind.hint}>
        <div class="kind-buttons">
          {view.kinds.map((k) => (
            <button key={k.value} type="button" class={`button${k.value === card.kind ? ' selected' : ''}`} aria-pressed={k.value === card.kind} onClick={() => onChange({ kind: k.value })}>
              {k.label}
            </button>
          ))}
        </div>
      </FieldGroup>
      <div class="balance-row">
        <Field label="Starting balance *" hint="What the account held that day. Enter 0 if it started empty. Not income, so it does not touch your tax.">
          <input value={card.balance} required aria-required="true" placeholder="e.g. 2500.00" onInput={(e) => onChange({ balance: e.currentTarget.value })} />
        </Field>
        <Field label="On" hint="The balance counts transactions from this day on. Blank counts them all.">
          <input
            value={card.balanceDate}
            placeholder="dd/mm/yyyy"
            maxLength={10}
            disabled={!card.balance.trim()}
            onInput={(e) => onChange({ balanceDate: e.currentTarget.value })}
          />
        </Field>
      </div>
      {check?.error && <p class="form-error setup-card-error">{check.error}</p>}
    </div>
  );
}
