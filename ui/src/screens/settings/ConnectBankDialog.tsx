// "Connect a bank": the bank feed's steps — availability, the bank's own consent page, choosing the
// accounts, joining them to hand-kept ones — each a request the host runs on its worker; the
// dialog waits for the step's answer through `feeds_state`.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import type { Commands } from '../../commands';
import { Dialog } from '../../dialogs/Dialog';
import { toast } from '../../shell/toast';

interface BankAccount {
  bankAccountId: string;
  name: string;
  masked: string;
  type: string;
  balance: number | null;
  added: boolean;
}
interface Pair {
  bankAccountId: string;
  bankName: string;
  accountId: string;
  accountName: string;
  reason: string;
  exact: boolean;
}
interface Step {
  name: string;
  error?: string;
  status?: string;
  accounts?: BankAccount[];
  toast?: string;
}

type StepCommand = 'feed_status' | 'feed_link' | 'feed_accounts' | 'feed_finish';

/** Starts a worker step and waits for its answer. */
async function runStep<K extends StepCommand>(command: K, args: Commands[K]['args']): Promise<Step> {
  await invoke(command, args);
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, 300));
    const state = await invoke('feeds_state', {});
    state.toasts.forEach((text) => toast(text));
    if (state.step) return state.step as Step;
    if (!state.running) return { name: command, error: 'The bank request ended without an answer.' };
  }
}

/** A step's own button (reading `busy` while it runs) and "Cancel". */
function StepActions(props: { busy: string; label: string; onGo: () => Promise<void>; onClose: () => void }) {
  return (
    <p class="settings-actions">
      <button type="button" class="button primary" disabled={!!props.busy} onClick={() => void props.onGo()}>
        {props.busy || props.label}
      </button>
      <button type="button" class="button" onClick={props.onClose}>
        Cancel
      </button>
    </p>
  );
}

type Stage = 'checking' | 'status' | 'consent' | 'choose' | 'adopt';

export function ConnectBankDialog({ onClose, onConnected }: { onClose: () => void; onConnected: () => void }) {
  const [stage, setStage] = useState<Stage>('checking');
  const [status, setStatus] = useState<Step | null>(null);
  const [busy, setBusy] = useState('');
  const [error, setError] = useState('');
  const [accounts, setAccounts] = useState<BankAccount[]>([]);
  const [ticked, setTicked] = useState<Set<string>>(new Set());
  const [history, setHistory] = useState('fy');
  const [pairs, setPairs] = useState<Pair[]>([]);
  const [intro, setIntro] = useState('');
  const [joins, setJoins] = useState<Record<string, boolean>>({});

  useEffect(() => {
    void runStep('feed_status', {}).then((step) => {
      setStatus(step);
      setStage('status');
    });
  }, []);

  async function openBank() {
    setBusy('Opening…');
    setError('');
    const step = await runStep('feed_link', {});
    setBusy('');
    if (step.error) setError(step.error);
    else setStage('consent');
  }

  async function showAccounts() {
    setBusy('Checking…');
    setError('');
    const step = await runStep('feed_accounts', {});
    setBusy('');
    if (step.error || !step.accounts) return setError(step.error ?? 'Could not read your accounts.');
    setAccounts(step.accounts);
    setTicked(new Set(step.accounts.filter((a) => !a.added).map((a) => a.bankAccountId)));
    setStage('choose');
  }

  const chosen = () => accounts.filter((a) => !a.added && ticked.has(a.bankAccountId)).map((a) => a.bankAccountId);

  async function finish(joined: Pair[]) {
    setBusy('Connecting…');
    const step = await runStep('feed_finish', {
      chosen: chosen(),
      history,
      joins: joined.map((p) => ({ bankAccountId: p.bankAccountId, accountId: p.accountId })),
    });
    setBusy('');
    if (step.toast) toast(step.toast);
    onConnected();
    onClose();
  }

  async function track() {
    setError('');
    const answer = await invoke('feed_match', { chosen: chosen(), history });
    if ('error' in answer) return setError(answer.error);
    if (answer.pairs.length === 0) return finish([]);
    setPairs(answer.pairs);
    setIntro(answer.intro);
    setJoins(Object.fromEntries(answer.pairs.map((p) => [p.bankAccountId, p.exact])));
    setStage('adopt');
  }

  const count = chosen().length;
  return (
    <Dialog title="Connect a bank" onClose={onClose} width={520}>
      <div class="connect-bank">
        {stage === 'checking' && <p class="muted">Checking availability…</p>}
        {stage === 'status' && status?.status === 'signed-out' && (
          <p>
            Bank feeds need you signed in. The connection is held against your account, not this device, so it survives a
            reinstall. Sign in at the bottom of Settings, Accounts, then come back.
          </p>
        )}
        {stage === 'status' && status?.status === 'no-provider' && (
          <p>
            Direct bank feeds aren’t switched on yet. They need a contract with an accredited Open Banking provider, which
            isn’t signed. Until then, <strong>CSV import</strong> works with every Australian bank and{' '}
            <strong>Up Bank</strong> connects directly with a free personal token. Both are on the Connections list.
          </p>
        )}
        {stage === 'status' && status?.status === 'unreachable' && (
          <>
            <p>Couldn’t reach the bank feed service. Check your connection and try again.</p>
            <p class="muted">{status.error}</p>
          </>
        )}
        {stage === 'status' && status?.status === 'ok' && (
          <>
            <p>
              You’ll sign in at your bank’s own page. Oxbel never sees your banking login, and there’s no API key for you to
              handle. Afterwards you choose which accounts to track.
            </p>
            <div class="connect-bank-box">
              <strong>Before you connect</strong>
              <ul>
                <li>Your bank shares account details and transactions for the accounts you choose, and nothing else.</li>
                <li>Transactions are passed straight through to this device and are not stored on our servers.</li>
                <li>Consent lasts up to 12 months and can be ended sooner here, at the provider or in your online banking.</li>
                <li>Transactions already delivered stay in your ledger after you disconnect.</li>
                <li>Feed descriptions are never sent to an off-device AI model.</li>
              </ul>
            </div>
            <p class="settings-actions">
              <button type="button" class="button link" onClick={() => void invoke('open_document', { id: 'cdr' }).catch((e) => toast(String(e)))}>
                Your Consumer Data Right
              </button>
              <button type="button" class="button link" onClick={() => void invoke('open_document', { id: 'privacy' }).catch((e) => toast(String(e)))}>
                Privacy Policy
              </button>
            </p>
            <button type="button" class="button primary" disabled={!!busy} onClick={() => void openBank()}>
              {busy || 'Continue to your bank'}
            </button>
          </>
        )}
        {stage === 'consent' && (
          <>
            <p>Finish signing in on the page that opened, then come back here.</p>
            <p class="settings-actions">
              <button type="button" class="button primary" disabled={!!busy} onClick={() => void showAccounts()}>
                {busy === 'Checking…' ? busy : 'I’ve finished, show my accounts'}
              </button>
              <button type="button" class="button" disabled={!!busy} onClick={() => void openBank()}>
                Reopen bank page
              </button>
            </p>
          </>
        )}
        {stage === 'choose' && (
          <>
            <p>
              Choose which accounts Oxbel should track. Untick anything that isn’t yours to record, like a shared account
              you don’t want here. You can add the others later.
            </p>
            <ul class="settings-list">
              {accounts.map((a) => (
                <li key={a.bankAccountId}>
                  <label class="settings-list-text">
                    <span>
                      <input
                        type="checkbox"
                        checked={a.added || ticked.has(a.bankAccountId)}
                        disabled={a.added}
                        onChange={(e) => {
                          const next = new Set(ticked);
                          if ((e.target as HTMLInputElement).checked) next.add(a.bankAccountId);
                          else next.delete(a.bankAccountId);
                          setTicked(next);
                        }}
                      />{' '}
                      <strong>{a.name}</strong>
                    </span>
                    <span class="muted">
                      {a.masked} · {a.type}
                      {a.added ? ' · already added' : ''}
                    </span>
                  </label>
                  {a.balance !== null && <span>${a.balance.toFixed(2)}</span>}
                </li>
              ))}
            </ul>
            <label class="field">
              How much history to import
              <select value={history} onChange={(e) => setHistory((e.target as HTMLSelectElement).value)}>
                <option value="all">Everything the bank will give</option>
                <option value="fy">This financial year only</option>
                <option value="today">From today onwards</option>
              </select>
            </label>
            <p class="field-hint">
              Pulling years of history costs categoriser quota and can bury recent activity. This only applies to the first
              import. After that you get everything new.
            </p>
            <p class="muted">
              Transactions in these accounts come from your bank, so they can’t be edited or deleted, only categorised and
              annotated. That’s what keeps Oxbel matching your statement.
            </p>
            <StepActions busy={busy} label={`Track ${count} account${count === 1 ? '' : 's'}`} onGo={track} onClose={onClose} />
          </>
        )}
        {stage === 'adopt' && (
          <>
            <p>{intro}</p>
            <ul class="settings-list">
              {pairs.map((p) => (
                <li key={p.bankAccountId}>
                  <span class="settings-list-text">
                    <strong>{p.bankName}</strong>
                    <span class="muted">
                      {p.reason}
                      {p.exact ? '' : ' · worth a look'}
                    </span>
                  </span>
                  <span class="settings-row-actions">
                    <button
                      type="button"
                      class={`button small ${joins[p.bankAccountId] ? 'primary' : ''}`}
                      aria-pressed={joins[p.bankAccountId]}
                      onClick={() => setJoins({ ...joins, [p.bankAccountId]: true })}
                    >
                      Join to “{p.accountName}”
                    </button>
                    <button
                      type="button"
                      class={`button small ${joins[p.bankAccountId] ? '' : 'primary'}`}
                      aria-pressed={!joins[p.bankAccountId]}
                      onClick={() => setJoins({ ...joins, [p.bankAccountId]: false })}
                    >
                      Keep separate
                    </button>
                  </span>
                </li>
              ))}
            </ul>
            <p class="muted">
              Joining keeps the account’s name, so every transaction already in it stays where it is. From then on the bank
              feeds it, and it can no longer be typed into by hand.
            </p>
            <StepActions
              busy={busy}
              label="Continue"
              onGo={() => finish(pairs.filter((p) => joins[p.bankAccountId]))}
              onClose={onClose}
            />
          </>
        )}
        {error && (
          <p class="form-error" role="alert">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
