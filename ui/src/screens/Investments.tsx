// Investments & Savings: the portfolio and savings cards, the invest and save goals, each
// investing account with its holdings, and the savings accounts with their commitments. The core
// builds every figure and text (invest_view); this screen lays them out and opens the dialogs.

import { TourButton } from '../guide/TourButton';
import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { Dialog } from '../dialogs/Dialog';
import { announceLedgerChange, useLedgerView } from '../shell/ledgerChanges';
import type { ScreenProps } from '../shell/screen';
import { toast } from '../shell/toast';
import { Field } from '../widgets/Field';
import type { HoldingRow, InvestmentsView, SavingsAccountRow } from '../viewmodels';
import { ActionDialog, Actions, Banner, DividendDialog, HoldingDialog, SellDialog, TradesDialog } from './investments/HoldingDialogs';
import './investments/investments.css';

type Open =
  | { kind: 'sell' | 'dividend' | 'action'; holding: HoldingRow }
  | { kind: 'holding'; holding: HoldingRow | null; account: string }
  | { kind: 'trades'; account: string }
  | { kind: 'savings'; row: SavingsAccountRow | null }
  | { kind: 'commit'; row: SavingsAccountRow }
  | null;

const readView = () => invoke('invest_view', {});

export default function Investments({ navCount }: ScreenProps) {
  const { view, error, setView } = useLedgerView(readView, navCount);
  const [open, setOpen] = useState<Open>(null);
  // While prices are fetched the screen asks again until the fetch has stored them.
  useEffect(() => {
    if (!view?.fetching) return;
    const timer = setTimeout(() => readView().then(setView, (e) => toast(String(e))), 400);
    return () => clearTimeout(timer);
  }, [view]);
  const done = (next: InvestmentsView, notice?: string) => {
    setView(next);
    setOpen(null);
    if (notice) toast(notice);
    void announceLedgerChange();
  };
  const run = (p: Promise<InvestmentsView>) => p.then((v) => done(v), (e) => toast(String(e)));
  if (!view) return <p class="muted">{error || 'Loading…'}</p>;

  return (
    <section class="screen investments" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <h1 id="screen-title">{view.title}</h1>
          <p class="muted">{view.subtitle}</p>
        </div>
        <TourButton section="investments" />
      </header>
      <div class="invest-cards">
        <div class="card">
          <h2>Portfolio</h2>
          <Figure label={view.portfolio.baseLabel} value={view.portfolio.base} line={view.portfolio.baseLine} />
          <Figure label="Current value" value={view.portfolio.value} tone={view.portfolio.valueTone} />
          <Figure label="Gain / Loss" value={view.portfolio.gain} />
          <Override label="Override portfolio value in dollars" value={view.portfolio.override} onSet={(value) => run(invoke('invest_override', { which: 'portfolio', value }))} />
        </div>
        <div class="card">
          <h2>Savings</h2>
          <Figure label="Deposited" value={view.savings.deposited} line="Savings transactions" />
          <Figure label="Current value" value={view.savings.value} tone={view.savings.value === '—' ? '' : 'green'} />
          <Figure label="Interest a year" value={view.savings.interest} line={view.savings.interestLine} />
          <Override label="Override savings value in dollars" value={view.savings.override} onSet={(value) => run(invoke('invest_override', { which: 'savings', value }))} />
        </div>
      </div>
      <details class="card invest-goals">
        <summary>Adjust targets</summary>
        <Slider label="Invest" value={view.goals.invest} goal={view.goals.investGoal} onSet={(value) => run(invoke('invest_goals', { which: 'invest', value }))} />
        <Slider label="Save" value={view.goals.save} goal={view.goals.saveGoal} onSet={(value) => run(invoke('invest_goals', { which: 'save', value }))} />
        <p class="muted">{view.goals.combined}</p>
      </details>
      {view.noAccounts && <div class="card muted">{view.noAccounts}</div>}
      {view.accounts.map((account) => (
        <div class="card invest-account" aria-label={account.name}>
          <header class="invest-account-head">
            <span class="dot" style={{ background: account.color }} />
            <h2>{account.name}</h2>
            <button type="button" class="button" disabled={view.fetching} onClick={() => run(invoke('invest_prices', { account: account.id }))}>
              {view.fetching ? 'Fetching…' : '↻ Prices'}
            </button>
            <button type="button" class="button" title="Import a CSV of trade confirmations from your broker" onClick={() => setOpen({ kind: 'trades', account: account.id })}>
              Import trades
            </button>
            <button type="button" class="button primary" onClick={() => setOpen({ kind: 'holding', holding: null, account: account.id })}>
              Add holding
            </button>
          </header>
          <div class="invest-figures">
            <Figure label="Deposited" value={account.deposited} />
            <Figure label="Current value" value={account.value} tone={account.valueTone} />
            <Figure label="Gain / Loss" value={account.gain} tone={account.gainTone} />
          </div>
          {account.holdings.length === 0 ? (
            <p class="muted">No holdings yet.</p>
          ) : (
            <table class="invest-table">
              <thead>
                <tr>
                  {['Ticker', 'Name', 'Units', 'Buy $', 'Current $', 'Value', 'Gain/Loss', ''].map((h) => (
                    <th>{h}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {account.holdings.map((h) => (
                  <tr>
                    <td class="mono">
                      <strong>{h.ticker}</strong>
                    </td>
                    <td class="ellipsis" title={h.name}>
                      {h.name}
                    </td>
                    <td>{h.units}</td>
                    <td>{h.buy}</td>
                    <td class={h.currentTone === 'cost' ? 'muted' : h.currentTone}>
                      {h.current}
                      {h.currentTone === 'cost' && <small> (cost)</small>}
                    </td>
                    <td>{h.value}</td>
                    <td class={h.gainTone}>{h.gain}</td>
                    <td class="row-actions">
                      <button type="button" class="button small" aria-label="Record a sale" disabled={!h.canSell} onClick={() => setOpen({ kind: 'sell', holding: h })}>
                        Sell
                      </button>
                      <button type="button" class="button small" aria-label="Record a dividend" onClick={() => setOpen({ kind: 'dividend', holding: h })}>
                        Div
                      </button>
                      <button type="button" class="button small" aria-label="Record a split, return of capital or cost base adjustment" onClick={() => setOpen({ kind: 'action', holding: h })}>
                        Action
                      </button>
                      <button type="button" class="icon-button" aria-label="Edit holding" title="Edit holding" onClick={() => setOpen({ kind: 'holding', holding: h, account: account.id })}>
                        ✎
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </div>
      ))}
      <SavingsSection view={view} onOpen={setOpen} onRun={run} />
      <p class="note">
        Live prices fetched via Yahoo Finance. Manual prices override live prices per holding. Deposited is what went into each investment account, its starting balance included, less what came out, plus money tagged <em>Investments</em> that went to no account here.
      </p>
      {open?.kind === 'sell' && <SellDialog holding={open.holding} today={view.today} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'dividend' && <DividendDialog holding={open.holding} today={view.today} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'action' && <ActionDialog holding={open.holding} today={view.today} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'holding' && <HoldingDialog holding={open.holding} view={view} account={open.account} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'trades' && <TradesDialog account={open.account} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'savings' && <SavingsDialog row={open.row} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'commit' && <CommitDialog row={open.row} view={view} onClose={() => setOpen(null)} onDone={done} />}
    </section>
  );
}

function Figure({ label, value, line, tone }: { label: string; value: string; line?: string; tone?: string }) {
  return (
    <div class="figure">
      <span class="muted">{label}</span>
      <strong class={tone}>{value}</strong>
      {line && <small class="muted">{line}</small>}
    </div>
  );
}

function Override({ label, value, onSet }: { label: string; value: number | null; onSet: (value: string) => void }) {
  return (
    <label class="override">
      Override value ($)
      <input type="number" step="any" inputMode="decimal" placeholder="Auto" aria-label={label} value={value ?? ''} onChange={(e) => onSet(e.currentTarget.value)} />
    </label>
  );
}

function Slider({ label, value, goal, onSet }: { label: string; value: number; goal: string; onSet: (value: number) => void }) {
  return (
    <div class="goal-slider">
      <label>
        {label} <strong>{value}%</strong>
        <input type="range" min={0} max={50} step={1} value={value} list="goal-ticks" onChange={(e) => onSet(Number(e.currentTarget.value))} />
      </label>
      <datalist id="goal-ticks">
        {[0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50].map((t) => (
          <option value={t} />
        ))}
      </datalist>
      <span>
        {goal}/mo goal
      </span>
    </div>
  );
}

function SavingsSection({ view, onOpen, onRun }: { view: InvestmentsView; onOpen: (open: Open) => void; onRun: (p: Promise<InvestmentsView>) => void }) {
  const c = view.commitments;
  return (
    <div class="card">
      <header class="invest-account-head">
        <div>
          <h2>Savings Accounts</h2>
          <p class="muted">High-interest savings and goal accounts</p>
        </div>
        <button type="button" class="button primary" onClick={() => onOpen({ kind: 'savings', row: null })}>
          Add account
        </button>
      </header>
      {c.open.length > 0 && (
        <div class="commit-strip">
          <p>
            <strong>Committed, not yet moved</strong> {c.total}
          </p>
          {c.open.map((o) => (
            <p>
              {o.amount} to {o.goal} · <span class={o.late ? 'red' : ''}>{o.timing}</span>{' '}
              {o.link && (
                <a class="button small" href={o.link.url} target="_blank" rel="noopener noreferrer" title={o.link.title}>
                  {o.link.label}
                </a>
              )}{' '}
              <button type="button" class="button small" title="Drop this commitment" onClick={() => onRun(invoke('pledge_delete', { id: o.id }))}>
                Drop
              </button>
            </p>
          ))}
          <p class="muted">Ticks itself off when the transfer shows up in your ledger. Nothing to mark done.</p>
        </div>
      )}
      {c.kept.length > 0 && (
        <div class="commit-strip kept">
          {c.kept.map((k) => (
            <p>
              ✓ {k.amount} to {k.goal} kept {k.on}{' '}
              <button type="button" class="icon-button" title="Clear" aria-label="Clear" onClick={() => onRun(invoke('pledge_delete', { id: k.id }))}>
                ×
              </button>
            </p>
          ))}
        </div>
      )}
      {view.savingsAccounts.length === 0 ? (
        <p class="muted">No savings accounts yet.</p>
      ) : (
        <table class="invest-table">
          <thead>
            <tr>
              {['Name', 'Rate', 'Goal', 'Deposited', 'Current balance', ''].map((h) => (
                <th>{h}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {view.savingsAccounts.map((s) => (
              <tr>
                <td>{s.name}</td>
                <td>{s.rate}</td>
                <td>
                  {s.goal ? (
                    <>
                      <span class="goal-bar">
                        <span class={s.goal.complete ? 'green' : ''} style={{ width: `${s.goal.percent}%` }} />
                      </span>
                      {s.goal.text}
                    </>
                  ) : (
                    '—'
                  )}
                </td>
                <td>{s.deposited}</td>
                <td class="green">{s.balance}</td>
                <td class="row-actions">
                  <button type="button" class="button small" title={`Promise to move money into ${s.name}`} onClick={() => onOpen({ kind: 'commit', row: s })}>
                    Commit
                  </button>
                  <button type="button" class="icon-button" aria-label="Edit savings account" title="Edit savings account" onClick={() => onOpen({ kind: 'savings', row: s })}>
                    ✎
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}

function SavingsDialog({ row, onClose, onDone }: { row: SavingsAccountRow | null; onClose: () => void; onDone: (v: InvestmentsView) => void }) {
  const r = row?.record;
  const [name, setName] = useState(r?.name ?? '');
  const [rate, setRate] = useState(r?.rate ? String(r.rate) : '');
  const [balance, setBalance] = useState(r ? String(r.balance) : '');
  const [target, setTarget] = useState(r?.target ? String(r.target) : '');
  const [targetDate, setTargetDate] = useState(r?.targetDate ?? '');
  const [error, setError] = useState('');
  const save = () => invoke('savings_save', { ...(row ? { id: row.id } : {}), name, rate, balance, target, targetDate }).then(onDone, (e) => setError(String(e)));
  const remove = () => row && invoke('savings_delete', { id: row.id }).then(onDone, (e) => setError(String(e)));
  return (
    <Dialog
      title={row ? 'Edit savings account' : 'Add savings account'}
      onClose={onClose}
      actions={
        <Actions
          label="Save"
          onSave={save}
          onCancel={onClose}
          extra={
            row && (
              <button type="button" class="button danger" onClick={remove}>
                Delete
              </button>
            )
          }
        />
      }
    >
      <Banner text={error} />
      <Field label="Account name">
        <input value={name} placeholder="e.g. UBank HISA, CBA GoalSaver" onInput={(e) => setName(e.currentTarget.value)} />
      </Field>
      <Field label="Interest rate (% p.a.)">
        <input type="number" step="any" value={rate} placeholder="e.g. 5.5" onInput={(e) => setRate(e.currentTarget.value)} />
      </Field>
      <Field label="Opening balance ($)">
        <input type="number" step="any" value={balance} onInput={(e) => setBalance(e.currentTarget.value)} />
      </Field>
      <Field label="Saving for (optional)">
        <input type="number" step="any" value={target} placeholder="Target amount, e.g. 5000" onInput={(e) => setTarget(e.currentTarget.value)} />
      </Field>
      {Number(target) > 0 && (
        <>
          <Field label="By when">
            <input type="date" value={targetDate} onInput={(e) => setTargetDate(e.currentTarget.value)} />
          </Field>
          <p class="muted">
            Oxbel does not move your money. A date lets it work out what this month owes the goal and set that aside, but only out of what is genuinely spare, after your bills and your day-to-day spending. Without a date it makes no claim at all.
          </p>
        </>
      )}
    </Dialog>
  );
}

function CommitDialog({ row, view, onClose, onDone }: { row: SavingsAccountRow; view: InvestmentsView; onClose: () => void; onDone: (v: InvestmentsView) => void }) {
  const [amount, setAmount] = useState('');
  const [from, setFrom] = useState(view.ledgerAccounts[0]?.id ?? '');
  const [due, setDue] = useState('');
  const [error, setError] = useState('');
  const chosen = view.ledgerAccounts.find((a) => a.id === from);
  const save = () => invoke('pledge_save', { goal: row.name, amount, from, due }).then(onDone, (e) => setError(String(e)));
  return (
    <Dialog
      title={`Commit to ${row.name}`}
      onClose={onClose}
      actions={<Actions label="Commit" onSave={save} onCancel={onClose} />}
    >
      <Banner text={error} />
      <Field label="Amount">
        <input type="number" step="any" value={amount} autoFocus onInput={(e) => setAmount(e.currentTarget.value)} />
      </Field>
      <Field label="From">
        <select value={from} onChange={(e) => setFrom(e.currentTarget.value)}>
          {view.ledgerAccounts.map((a) => (
            <option value={a.id}>{a.name}</option>
          ))}
        </select>
      </Field>
      <Field label="By (optional)">
        <input type="date" value={due} onInput={(e) => setDue(e.currentTarget.value)} />
      </Field>
      <p class="muted">
        Oxbel will not move the money. It cannot, and an app that says otherwise is lying to you. Make the transfer in your bank, and this ticks itself off when the transaction arrives.
        {chosen?.hasLink
          ? ` There is a link saved for ${chosen.name}, so the commitment will offer it.`
          : ` Add a link to ${chosen?.name ?? 'this account'} in Settings and the commitment will offer a shortcut to it.`}
      </p>
    </Dialog>
  );
}
