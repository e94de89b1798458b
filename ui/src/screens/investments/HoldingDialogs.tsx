// The holding dialogs: sell (with the core's preview of the planned sale), dividend, add or edit a
// holding, corporate action, and the trade-file import. Each sends what was typed; the core checks
// it and answers the screen's view or the message shown in the dialog.

import { useState } from 'preact/hooks';
import { useNewestAnswer } from '../../widgets/useNewestAnswer';
import { invoke } from '../../bridge';
import { Dialog } from '../../dialogs/Dialog';
import { Field } from '../../widgets/Field';
import type { HoldingRow, InvestmentsView, SalePreview, TradesPreview } from '../../viewmodels';

type Done = (view: InvestmentsView, notice?: string) => void;

export function Actions({ label, onSave, onCancel, disabled, extra }: { label: string; onSave: () => void; onCancel: () => void; disabled?: boolean; extra?: preact.ComponentChildren }) {
  return (
    <>
      {extra}
      <button type="button" class="button" onClick={onCancel}>
        Cancel
      </button>
      <button type="button" class="button primary" disabled={disabled} onClick={onSave}>
        {label}
      </button>
    </>
  );
}

export function Banner({ text }: { text: string }) {
  return text ? (
    <p class="warn invest-error" role="alert">
      {text}
    </p>
  ) : null;
}

const input = (value: string, set: (v: string) => void, type: 'text' | 'number' | 'date' = 'text', placeholder?: string) => {
  const onInput = (e: { currentTarget: HTMLInputElement }) => set(e.currentTarget.value);
  if (type === 'number') return <input type="number" inputMode="decimal" step="any" value={value} placeholder={placeholder} onInput={onInput} />;
  if (type === 'date') return <input type="date" value={value} onInput={onInput} />;
  return <input type="text" value={value} placeholder={placeholder} onInput={onInput} />;
};

export function SellDialog({ holding, today, onClose, onDone }: { holding: HoldingRow; today: string; onClose: () => void; onDone: Done }) {
  const [date, setDate] = useState(today);
  const [units, setUnits] = useState('');
  const [price, setPrice] = useState('');
  const [fees, setFees] = useState('');
  const [notes, setNotes] = useState('');
  const [preview, setPreview] = useState<SalePreview | null>(null);
  const [error, setError] = useState('');
  useNewestAnswer(
    () => (units && price ? invoke('invest_sale_preview', { holding: holding.id, date, units, price, fees }) : Promise.resolve(null)),
    [date, units, price, fees],
    setPreview,
    (e) => setError(String(e)),
  );
  const save = () => invoke('invest_sell', { holding: holding.id, date, units, price, fees, notes }).then((v) => onDone(v), (e) => setError(String(e)));
  return (
    <Dialog title={`Sell ${holding.ticker}`} onClose={onClose} actions={<Actions label="Record sale" onSave={save} onCancel={onClose} />}>
      <Banner text={error} />
      <p class="muted">{holding.sellLine}</p>
      <Field label="Sale date">{input(date, setDate, 'date')}</Field>
      <Field label="Units sold">{input(units, setUnits, 'number', holding.units)}</Field>
      <Field label="Sale price ($ per unit)">{input(price, setPrice, 'number')}</Field>
      <Field label="Brokerage / fees ($)">{input(fees, setFees, 'number')}</Field>
      <Field label="Notes (optional)">{input(notes, setNotes, 'text', 'e.g. partial exit')}</Field>
      {preview &&
        ('error' in preview ? (
          <p class="amber sale-preview">{preview.error}</p>
        ) : (
          <div class="sale-preview" aria-label="Sale preview">
            <p>
              Proceeds <strong>{preview.proceeds}</strong>
            </p>
            <p>
              Cost base (FIFO) <strong>{preview.costBase}</strong>
            </p>
            <p>
              {preview.gainLabel} <strong class={preview.loss ? 'red' : 'green'}>{preview.gain}</strong>
            </p>
            <p class="muted">{preview.discount}</p>
          </div>
        ))}
    </Dialog>
  );
}

export function DividendDialog({ holding, today, onClose, onDone }: { holding: HoldingRow; today: string; onClose: () => void; onDone: Done }) {
  const [date, setDate] = useState(today);
  const [franked, setFranked] = useState('');
  const [unfranked, setUnfranked] = useState('');
  const [rate, setRate] = useState(0.3);
  const [credit, setCredit] = useState<string | null>(null);
  const [reinvested, setReinvested] = useState(false);
  const [units, setUnits] = useState('');
  const [price, setPrice] = useState('');
  const [shown, setShown] = useState({ credit: 0, assessable: '' });
  const [error, setError] = useState('');
  const args = { franked, unfranked, rate, ...(credit !== null ? { credit } : {}) };
  useNewestAnswer(() => invoke('invest_dividend_preview', args), [franked, unfranked, rate, credit], setShown, (e) => setError(String(e)));
  const save = () =>
    invoke('invest_dividend', { ...args, credit: credit ?? String(shown.credit), holding: holding.id, date, reinvested, units, price }).then((v) => onDone(v), (e) => setError(String(e)));
  return (
    <Dialog title={`Dividend: ${holding.ticker}`} onClose={onClose} actions={<Actions label="Add dividend" onSave={save} onCancel={onClose} />}>
      <Banner text={error} />
      <Field label="Payment date">{input(date, setDate, 'date')}</Field>
      <Field label="Franked amount ($)">{input(franked, setFranked, 'number')}</Field>
      <Field label="Unfranked amount ($)">{input(unfranked, setUnfranked, 'number')}</Field>
      <Field label="Company tax rate">
        <select
          value={String(rate)}
          onChange={(e) => {
            setRate(Number(e.currentTarget.value));
            setCredit(null);
          }}
        >
          <option value="0.3">30% (standard)</option>
          <option value="0.25">25% (base rate entity)</option>
        </select>
      </Field>
      <Field label="Franking credit ($)">{input(credit ?? (shown.credit ? String(shown.credit) : ''), (v) => setCredit(v), 'number')}</Field>
      <label class="check">
        <input type="checkbox" checked={reinvested} onChange={(e) => setReinvested(e.currentTarget.checked)} /> Reinvested (DRP)
      </label>
      {reinvested && (
        <>
          <Field label="Units issued">{input(units, setUnits, 'number')}</Field>
          <Field label="Issue price ($)">{input(price, setPrice, 'number')}</Field>
        </>
      )}
      <p class="muted">
        Franking credit auto-fills at the selected company rate. Override it if your statement differs.
        {shown.assessable && (
          <>
            {' Assessable (grossed-up) income: '}
            <strong>{shown.assessable}</strong>.
          </>
        )}
        {reinvested &&
          ' The units become a new parcel dated today, at the price the plan issued them for: usually an averaged price, not the market price, so take both from your statement.'}
      </p>
    </Dialog>
  );
}

export function HoldingDialog({ holding, view, account, onClose, onDone }: { holding: HoldingRow | null; view: InvestmentsView; account: string; onClose: () => void; onDone: Done }) {
  const [ticker, setTicker] = useState(holding?.ticker ?? '');
  const [name, setName] = useState(holding?.name ?? '');
  const [acc, setAcc] = useState(holding?.account ?? (account || view.investingAccounts[0]?.id || 'Other'));
  const [treatment, setTreatment] = useState<'cgt' | 'income'>(holding?.taxTreatment ?? 'cgt');
  const [units, setUnits] = useState('');
  const [price, setPrice] = useState('');
  const [date, setDate] = useState(view.today);
  const [fees, setFees] = useState('');
  const [manual, setManual] = useState(holding?.manualPrice != null ? String(holding.manualPrice) : '');
  const [error, setError] = useState('');
  const save = () =>
    invoke('invest_holding_save', { ...(holding ? { id: holding.id } : {}), ticker, name, account: acc, taxTreatment: treatment, manualPrice: manual, units, price, date, fees }).then(
      (v) => onDone(v),
      (e) => setError(String(e)),
    );
  const remove = () => holding && invoke('invest_holding_delete', { id: holding.id }).then((v) => onDone(v), (e) => setError(String(e)));
  const extra = holding ? (
    <button type="button" class="button danger" onClick={remove}>
      Delete
    </button>
  ) : undefined;
  return (
    <Dialog title={holding ? 'Edit holding' : 'Add holding'} onClose={onClose} actions={<Actions label="Save" onSave={save} onCancel={onClose} extra={extra} />}>
      <Banner text={error} />
      <Field label="Ticker (e.g. BHP.AX, AAPL)">{input(ticker, (v) => setTicker(v.toUpperCase()), 'text', 'BHP.AX')}</Field>
      <Field label="Name">{input(name, setName, 'text', 'BHP Group')}</Field>
      <Field label="Account">
        <select value={acc} onChange={(e) => setAcc(e.currentTarget.value)}>
          {view.investingAccounts.map((a) => (
            <option value={a.id}>{a.name}</option>
          ))}
        </select>
      </Field>
      <div class="field">
        <span class="field-label">Tax treatment</span>
        <div class="segmented">
          <button type="button" class={`button ${treatment === 'cgt' ? 'primary' : ''}`} title="Capital gains, 50% discount after 12 months" onClick={() => setTreatment('cgt')}>
            Shares / ETF
          </button>
          <button type="button" class={`button ${treatment === 'income' ? 'primary' : ''}`} title="Ordinary income, no CGT discount (e.g. AvaTrade)" onClick={() => setTreatment('income')}>
            CFD / trading
          </button>
        </div>
      </div>
      <h3>{holding ? 'Add another parcel (optional: leave blank to just edit details)' : 'First parcel'}</h3>
      <Field label="Units">{input(units, setUnits, 'number', '100')}</Field>
      <Field label="Buy price ($ per unit)">{input(price, setPrice, 'number')}</Field>
      <Field label="Purchase date">{input(date, setDate, 'date')}</Field>
      <Field label="Brokerage ($)">{input(fees, setFees, 'number')}</Field>
      <Field label="Manual current price ($, leave blank to auto-fetch)">{input(manual, setManual, 'number', 'Auto-fetch')}</Field>
      {holding && holding.parcels.length > 0 && (
        <div class="parcels">
          <h3>Parcels held</h3>
          <ul>
            {holding.parcels.map((p) => (
              <li>
                <span class={p.unknown ? 'amber' : ''}>{p.date}</span> {p.left} @ {p.price}
              </li>
            ))}
          </ul>
        </div>
      )}
    </Dialog>
  );
}

const kActionHelp = {
  split: '2 for a two-for-one split, 0.5 for a one-for-two consolidation. The cost base does not change and neither does the acquisition date, so the twelve-month discount clock keeps running.',
  returnOfCapital: 'Not income. It reduces the cost base of every parcel held on the record date, which makes the gain on eventual sale larger. Anything below the cost base becomes a capital gain now.',
  costBaseAdjustment:
    'Most Australian ETFs attribute income you are taxed on but did not receive, and the difference moves your cost base. Take the net figure from the annual tax statement: negative to reduce, positive to increase. It is invisible until the year you sell.',
};

export function ActionDialog({ holding, today, onClose, onDone }: { holding: HoldingRow; today: string; onClose: () => void; onDone: Done }) {
  const [kind, setKind] = useState<'split' | 'returnOfCapital' | 'costBaseAdjustment'>('split');
  const [date, setDate] = useState(today);
  const [ratio, setRatio] = useState('2');
  const [perUnit, setPerUnit] = useState('');
  const [amount, setAmount] = useState('');
  const current = Number(today.slice(0, 4)) - (Number(today.slice(5, 7)) < 7 ? 1 : 0);
  const [fy, setFy] = useState(current - 1);
  const [notes, setNotes] = useState('');
  const [error, setError] = useState('');
  const two = (y: number) => String(y % 100).padStart(2, '0');
  const apply = () =>
    invoke('invest_action', { holding: holding.id, kind, date, ratio, perUnit, amount, fy, notes }).then(
      (r) => onDone(r.view, r.notice ?? undefined),
      (e) => setError(String(e)),
    );
  return (
    <Dialog title={`Corporate action: ${holding.ticker}`} onClose={onClose} actions={<Actions label="Apply" onSave={apply} onCancel={onClose} />}>
      <Banner text={error} />
      <Field label="What happened">
        <select value={kind} onChange={(e) => setKind(e.currentTarget.value as typeof kind)}>
          <option value="split">Share split or consolidation</option>
          <option value="returnOfCapital">Return of capital</option>
          <option value="costBaseAdjustment">Cost base adjustment (ETF statement)</option>
        </select>
      </Field>
      <Field label="Date">{input(date, setDate, 'date')}</Field>
      {kind === 'split' && <Field label="New units per old unit">{input(ratio, setRatio, 'number')}</Field>}
      {kind === 'returnOfCapital' && <Field label="Amount per unit ($)">{input(perUnit, setPerUnit, 'number')}</Field>}
      {kind === 'costBaseAdjustment' && (
        <>
          <Field label="Net amount ($)">{input(amount, setAmount, 'number', '-250.00')}</Field>
          <Field label="Statement year">
            <select value={String(fy)} onChange={(e) => setFy(Number(e.currentTarget.value))}>
              {[0, 1, 2, 3, 4].map((back) => (
                <option value={String(current - back)}>{`FY${two(current - back)}-${two(current - back + 1)}`}</option>
              ))}
            </select>
          </Field>
        </>
      )}
      <Field label="Note (optional)">{input(notes, setNotes, 'text', 'From the statement')}</Field>
      <p class="muted">{kActionHelp[kind]}</p>
      {holding.history.length > 0 && (
        <div>
          <h3>Already applied</h3>
          <ul>
            {holding.history.map((line) => (
              <li>{line}</li>
            ))}
          </ul>
        </div>
      )}
    </Dialog>
  );
}

export function TradesDialog({ account, onClose, onDone }: { account: string; onClose: () => void; onDone: Done }) {
  const [file, setFile] = useState<{ name: string; text: string } | null>(null);
  const [preview, setPreview] = useState<TradesPreview | null>(null);
  const [error, setError] = useState('');
  const choose = async (chosen: File | undefined) => {
    if (!chosen) return;
    setError('');
    let text: string;
    try {
      text = await chosen.text();
    } catch {
      setError('Could not read that file.');
      return;
    }
    setFile({ name: chosen.name, text });
    invoke('invest_trades_preview', { text, account }).then(
      (p) => {
        setPreview(p);
        if (p.error) setError(p.error);
      },
      (e) => setError(String(e)),
    );
  };
  const add = () =>
    file && invoke('invest_trades_confirm', { text: file.text, account }).then((r) => onDone(r.view, r.toast), (e) => setError(String(e)));
  const ready = preview && !preview.error;
  return (
    <Dialog
      title="Import trades"
      onClose={onClose}
      width={560}
      actions={<Actions label={preview?.addLabel ?? 'Add to my holdings'} disabled={!ready || !preview.canAdd} onSave={add} onCancel={onClose} />}
    >
      <Banner text={error} />
      {!file && (
        <p class="muted">
          A CSV of trade confirmations from your broker. CommSec, SelfWealth, Stake and Pearler all export one. It needs a header row naming its columns, and at minimum a date, a code, a quantity and either a price or a value. Nothing is saved until you have seen what it found.
        </p>
      )}
      <label class="button file-button">
        {file ? 'Choose a different file' : 'Choose a CSV file'}
        <input type="file" accept=".csv,text/csv,text/plain" hidden onChange={(e) => void choose(e.currentTarget.files?.[0])} />
      </label>
      {file && <span class="muted"> {file.name}</span>}
      {ready && (
        <div class="trades-preview">
          <p>
            <strong>{preview.summary}</strong>
          </p>
          {preview.created && <p>{preview.created}</p>}
          {preview.failed.length > 0 && (
            <>
              <p class="red">Could not be applied</p>
              <ul>
                {preview.failed.map((line) => (
                  <li>{line}</li>
                ))}
              </ul>
            </>
          )}
          {preview.skipped.length > 0 && (
            <>
              <p>Rows that were not trades</p>
              <ul>
                {preview.skipped.map((line) => (
                  <li>{line}</li>
                ))}
              </ul>
            </>
          )}
          {preview.duplicates && <p class="muted">{preview.duplicates}</p>}
        </div>
      )}
    </Dialog>
  );
}
