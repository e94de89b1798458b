// The Receipts screen: every transaction with a receipt image, by month, narrowed by account and
// profile. The core answers the months, counts, totals and filters; the page keeps the choices in
// the view-state store ("receipts.account", "receipts.profile", "receipts.openMonths").

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { TourButton } from '../guide/TourButton';
import { Icon } from '../shell/icons';
import { announceLedgerChange, useLedgerView } from '../shell/ledgerChanges';
import type { ScreenProps } from '../shell/screen';
import { toast } from '../shell/toast';
import type { ReceiptRowView, ReceiptsView } from '../viewmodels';
import { ReceiptBody, ReceiptModal, useReceiptImage } from '../widgets/receipt';
import { Select } from '../widgets/Select';
import { profileClass } from './transactions/TxRows';
import './transactions/transactions.css';
import './receipts/receipts.css';

const text = (v: unknown) => (typeof v === 'string' ? v : '');

function openMonthsOf(stored: unknown): string[] {
  try {
    const list: unknown = JSON.parse(text(stored) || '[]');
    return Array.isArray(list) ? list.filter((m): m is string => typeof m === 'string') : [];
  } catch {
    return [];
  }
}

// The stored choices sent to the core; a filter it reset is written back.
async function readView(): Promise<ReceiptsView> {
  const [account, profile, months] = await Promise.all([
    invoke('view_state_get', { key: 'receipts.account' }),
    invoke('view_state_get', { key: 'receipts.profile' }),
    invoke('view_state_get', { key: 'receipts.openMonths' }),
  ]);
  const view = await invoke('receipts_view', { account: text(account), profile: text(profile), openMonths: openMonthsOf(months) });
  if (view.account !== text(account)) await invoke('view_state_set', { key: 'receipts.account', value: view.account });
  if (view.profile !== text(profile)) await invoke('view_state_set', { key: 'receipts.profile', value: view.profile });
  return view;
}

export default function Receipts({ navCount }: ScreenProps) {
  const { view, error, refresh } = useLedgerView(readView, navCount);
  const [viewing, setViewing] = useState<string | null>(null);

  const store = async (key: string, value: string) => {
    await invoke('view_state_set', { key, value });
    await refresh();
  };
  const clear = async () => {
    await invoke('view_state_set', { key: 'receipts.account', value: '' });
    await store('receipts.profile', '');
  };
  const toggle = async (month: string) => {
    if (!view) return;
    const open = view.months.filter((m) => m.open).map((m) => m.key);
    const next = open.includes(month) ? open.filter((m) => m !== month) : [...open, month];
    await store('receipts.openMonths', JSON.stringify(next));
  };

  if (!view) return <section class="screen receipts" aria-busy="true">{error && <p class="error-banner">{error}</p>}</section>;
  return (
    <section class="screen receipts" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <h1 id="screen-title">Receipts</h1>
          <p class="muted">{view.subtitle}</p>
        </div>
        <TourButton section="receipts" />
      </header>
      {view.showFilters && (
        <div class="receipts-filters">
          <Select label="Filter receipts by account" name="account" value={view.account} options={view.accounts} onChange={(e) => void store('receipts.account', e.target.value)} />
          <Select label="Filter receipts by profile" name="profile" value={view.profile} options={view.profiles} onChange={(e) => void store('receipts.profile', e.target.value)} />
          {view.filtered && (
            <button type="button" class="button small" onClick={() => void clear()}>
              Clear
            </button>
          )}
        </div>
      )}
      {view.empty ? (
        <div class="card receipts-empty">
          {view.filtered ? (
            <>
              <p>{view.empty}</p>
              <button type="button" class="button small" onClick={() => void clear()}>
                Clear filter
              </button>
            </>
          ) : (
            <>
              <Icon name="receipts" />
              <p>{view.empty}</p>
              <p class="muted">Attach one when adding or editing a transaction.</p>
            </>
          )}
        </div>
      ) : (
        view.months.map((month) => (
          <section key={month.key} class="card receipts-month">
            <button type="button" class="receipts-month-head" aria-expanded={month.open} onClick={() => void toggle(month.key)}>
              <span class="caret" aria-hidden="true">
                {month.open ? '▾' : '▸'}
              </span>
              <span class="receipts-month-label">{month.heading}</span>
              <span class="muted">{month.count}</span>
              <span class="receipts-month-total">{month.total}</span>
            </button>
            {month.open && (
              <ul class="receipts-rows">
                {month.rows.map((row) => (
                  <li key={row.id}>
                    <ReceiptRow row={row} onOpen={() => setViewing(row.id)} />
                  </li>
                ))}
              </ul>
            )}
          </section>
        ))
      )}
      {viewing && <Viewer id={viewing} onClose={() => setViewing(null)} />}
    </section>
  );
}

function ReceiptRow({ row, onOpen }: { row: ReceiptRowView; onOpen: () => void }) {
  return (
    <button type="button" class="receipts-row" onClick={onOpen}>
      <span class="receipts-date">{row.dateFull}</span>
      <span class="receipts-desc">{row.description}</span>
      {row.category && (
        <span class="pill" style={row.categoryColor ? { background: `${row.categoryColor}1a`, borderColor: `${row.categoryColor}33` } : undefined}>
          {row.category}
        </span>
      )}
      <span class="account-badge" title={row.accountTitle} style={{ background: `${row.accountColor}33`, borderColor: row.accountColor }}>
        {row.account}
      </span>
      <span class={`pill ${profileClass(row.profile)}`}>{row.profile}</span>
      {row.deductible && (
        <span class="tag" title="Claimed as a deduction">
          Deductible
        </span>
      )}
      <span class="receipts-amount">{row.absolute}</span>
    </button>
  );
}

function Viewer({ id, onClose }: { id: string; onClose: () => void }) {
  const image = useReceiptImage({ id });
  const [head, setHead] = useState<{ title: string; line: string } | null>(null);
  useEffect(() => void invoke('receipt_viewer', { id }).then(setHead, (e) => toast(String(e))), [id]);

  const download = async () => {
    try {
      toast((await invoke('receipt_save', { id })).toast);
    } catch (e) {
      toast(String(e));
    }
  };
  const remove = async () => {
    try {
      await invoke('receipt_remove', { id });
      onClose();
      await announceLedgerChange();
    } catch (e) {
      toast(String(e));
    }
  };

  return (
    <ReceiptModal
      width={700}
      label={head?.title ?? 'Receipt'}
      onClose={onClose}
      head={
        <div class="receipt-viewer-title">
          <h2>{head?.title ?? ''}</h2>
          <p class="muted">{head?.line ?? ''}</p>
          <div class="receipt-viewer-actions">
            {image.src && (
              <button type="button" class="button small" onClick={() => void download()}>
                Download
              </button>
            )}
            <button type="button" class="button small danger" onClick={() => void remove()}>
              Remove
            </button>
          </div>
        </div>
      }
    >
      <ReceiptBody image={image} alt={head?.title ?? 'Receipt'} />
    </ReceiptModal>
  );
}
