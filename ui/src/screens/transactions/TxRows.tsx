// The listed rows grouped in month cards, each row with its open detail (at most one).

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import type { TransactionsView, TxDetailView, TxRowView } from '../../viewmodels';
import { Clipped } from '../../widgets/Clipped';
import { HoldToDelete } from './HoldToDelete';
import { ProfileMenu } from './ProfileMenu';

interface Props {
  view: TransactionsView;
  openId: string | null;
  onToggle: (id: string) => void;
  onEdit: (id: string) => void;
  onDelete: (id: string, from: 'row' | 'detail') => Promise<void>;
  onCycleDate: () => void;
  onProfile: (id: string, profile: string) => void;
  onViewReceipt: (id: string) => void;
  /** The empty list's action: the list over all time. */
  onAllTime: () => void;
}

const lockTitle = 'Synced from your bank, so it can’t be deleted here. Remove the account in Settings to remove it.';

export function profileClass(profile: string): string {
  if (profile === 'Business') return 'profile-business';
  if (profile === 'Contractor' || profile === 'Employee') return 'profile-contractor';
  return 'profile-personal';
}

function groups(rows: TxRowView[]): TxRowView[][] {
  const out: TxRowView[][] = [];
  for (const row of rows) {
    const last = out[out.length - 1];
    if (last && last[0].month === row.month) last.push(row);
    else out.push([row]);
  }
  return out;
}

function Detail({ id, onEdit, onDelete }: { id: string; onEdit: () => void; onDelete: () => Promise<void> }) {
  const [detail, setDetail] = useState<TxDetailView | null>(null);
  useEffect(() => {
    invoke('transaction_detail', { id }).then(setDetail, () => setDetail(null));
  }, [id]);
  if (!detail) return null;
  return (
    <div class="tx-detail">
      <dl>
        {detail.pairs.map((p) => (
          <div key={p.label} title={p.title || undefined}>
            <dt>{p.label}</dt>
            <dd>{p.code ? <code>{p.value}</code> : p.value}</dd>
          </div>
        ))}
      </dl>
      <div class="tx-detail-actions">
        <button type="button" class="button" onClick={onEdit}>
          Edit
        </button>
        {detail.mayDelete ? <HoldToDelete onDelete={onDelete} /> : <p class="muted">{detail.lockNote}</p>}
      </div>
    </div>
  );
}

function Row({ row, open, props, first }: { row: TxRowView; open: boolean; props: Props; first: boolean }) {
  const toggle = () => props.onToggle(row.id);
  return (
    <>
      <tr
        class={`tx-row ${open ? 'open' : ''}`}
        data-id={row.id}
        data-tour={row.id === props.view.newestId ? 'tx-newest' : first ? 'tx-first-row' : undefined}
        onClick={toggle}
      >
        <td class="tx-date">
          <span class="full">{row.dateFull}</span>
          <span class="short">{row.dateShort}</span>
        </td>
        <td class="tx-desc">
          <div class="tx-desc-line">
            {/* The row's click toggles the detail; this button is its way in for the keyboard. */}
            <button type="button" class="tx-open" aria-expanded={open}>
              <Clipped class="desc-text" text={row.description} />
            </button>
            {row.tags.map((t) => (
              <span key={t} class="tag">
                {t}
              </span>
            ))}
            {row.paired && (
              <span class="tag grey" title="Matched with the other side of this transfer. Excluded from income and spending totals">
                transfer
              </span>
            )}
          </div>
        </td>
        <td>
          <span class="account-badge" title={row.accountTitle} style={{ background: `${row.accountColor}33`, borderColor: row.accountColor }}>
            {row.account}
          </span>
        </td>
        <td class="tx-category">
          {row.category && (
            <span
              class="pill"
              title={row.category}
              style={row.categoryColor ? { background: `${row.categoryColor}1a`, borderColor: `${row.categoryColor}33` } : undefined}
            >
              {row.category}
            </span>
          )}
        </td>
        <td class="tx-profile" onClick={(e) => e.stopPropagation()}>
          {row.profile === 'Unassigned' ? (
            <ProfileMenu profiles={props.view.profileMenu} onChoose={(profile) => props.onProfile(row.id, profile)} />
          ) : (
            <span class={`pill ${profileClass(row.profile)}`}>{row.profile}</span>
          )}
        </td>
        <td class={`tx-amount-cell tone-${row.tone}`}>{row.amount}</td>
        <td class="tx-receipt" onClick={(e) => e.stopPropagation()}>
          {row.receipt ? (
            <button type="button" class="icon-button" title="View receipt" aria-label="View receipt" onClick={() => props.onViewReceipt(row.id)}>
              🧾
            </button>
          ) : (
            '—'
          )}
        </td>
        <td class="tx-actions" onClick={(e) => e.stopPropagation()}>
          <button type="button" class="button small" onClick={() => props.onEdit(row.id)}>
            Edit
          </button>
          {row.mayDelete ? (
            <HoldToDelete onDelete={() => props.onDelete(row.id, 'row')} />
          ) : (
            <span class="lock" title={lockTitle} aria-label={lockTitle}>
              🔒
            </span>
          )}
        </td>
      </tr>
      {open && (
        <tr class="tx-detail-row">
          <td colSpan={8}>
            <Detail id={row.id} onEdit={() => props.onEdit(row.id)} onDelete={() => props.onDelete(row.id, 'detail')} />
          </td>
        </tr>
      )}
    </>
  );
}

export function TxRows(props: Props) {
  const { view } = props;
  if (view.rows.length === 0)
    return (
      <div class="card tx-empty">
        <p>{view.empty}</p>
        {view.emptyAction && (
          <button type="button" class="button primary small" onClick={props.onAllTime}>
            {view.emptyAction}
          </button>
        )}
      </div>
    );
  return (
    <div data-tour="tx-table">
      {groups(view.rows).map((rows, i) => (
        <section key={`${rows[0].month}-${i}`} class="card month-card">
          <h3>{rows[0].monthHeading}</h3>
          <table class="tx-table">
            {i === 0 && (
              <thead>
                <tr>
                  <th>
                    <button type="button" class="date-head" title={view.dateFormat.tooltip} onClick={props.onCycleDate}>
                      Date
                    </button>
                  </th>
                  <th>Description</th>
                  <th>Account</th>
                  <th>Category</th>
                  <th>Profile</th>
                  <th>Amount</th>
                  <th>
                    <span class="sr-only">Receipt</span>
                  </th>
                  <th>
                    <span class="sr-only">Actions</span>
                  </th>
                </tr>
              </thead>
            )}
            <tbody>
              {rows.map((row, j) => (
                <Row key={row.id} row={row} open={props.openId === row.id} props={props} first={i === 0 && j === 0} />
              ))}
            </tbody>
          </table>
        </section>
      ))}
    </div>
  );
}
