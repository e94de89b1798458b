// The Accounts section: banks as groups with their accounts, the names transactions use without
// an account, and the Oxbel account card at the foot. Rows, counts and texts come from the core
// (accounts_view); the open groups are remembered on this device.

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { LazyDialog } from '../../shell/LazyDialog';
import { announceLedgerChange, useLedgerView } from '../../shell/ledgerChanges';
import type { BankGroupView } from '../../viewmodels';
import { AccountCard } from './AccountCard';
import { AccountDeletion, type DeletionTarget } from './AccountDeletion';
import { AccountEditor } from './AccountEditor';
import { BankEditor } from './BankEditor';
import type { SectionProps } from './sections';
import './accounts.css';

const readAccounts = () => invoke('accounts_view', {});
const loadReview = () => import('../../dialogs/TransferReview');

type Editing = { accountId: string } | { bankId: string } | null;

export default function AccountsSection({ navCount, onImportCsv }: SectionProps) {
  const { view, error, setView } = useLedgerView(readAccounts, navCount);
  const [editing, setEditing] = useState<Editing>(null);
  const [bankEdit, setBankEdit] = useState<BankGroupView | 'new' | null>(null);
  const [deleting, setDeleting] = useState<DeletionTarget | null>(null);
  const [reviewing, setReviewing] = useState(false);

  if (!view) return <p class="muted">{error || 'Loading…'}</p>;

  const toggle = async (group: BankGroupView) => setView(await invoke('accounts_toggle_bank', { id: group.id, open: !group.open }));

  return (
    <div class="settings-section accounts-section">
      <div class="section-actions">
        <button type="button" class="button" onClick={() => setReviewing(true)}>
          Find transfers
        </button>
        <button type="button" class="button primary" onClick={() => setBankEdit('new')}>
          Add bank
        </button>
      </div>

      {view.groups.length === 0 && <p class="muted">No banks yet. Add one, then its accounts with the + on it.</p>}
      <ul class="bank-groups">
        {view.groups.map((group) => (
          <li key={group.id} class="card bank-group">
            <div class="bank-head">
              <button type="button" class="bank-toggle" aria-expanded={group.open} onClick={() => void toggle(group)}>
                <span class={`caret${group.open ? ' open' : ''}`} aria-hidden="true">
                  ›
                </span>
                <strong>{group.name}</strong>
                <span class="bank-bubble" style={{ background: group.color, color: group.ink }}>
                  {group.short}
                </span>
                <span class="muted">{group.count}</span>
              </button>
              <button type="button" class="icon-button" aria-label={`Edit ${group.name}`} title={`Edit ${group.name}`} onClick={() => setBankEdit(group)}>
                ✎
              </button>
              <button type="button" class="icon-button" aria-label={`Add an account to ${group.name}`} title={`Add an account to ${group.name}`} onClick={() => setEditing({ bankId: group.id })}>
                +
              </button>
            </div>
            {group.open &&
              (group.accounts.length === 0 ? (
                <p class="muted bank-empty">No accounts yet. Add one with the +.</p>
              ) : (
                <ul class="account-rows">
                  {group.accounts.map((a) => (
                    <li key={a.id} class="account-row">
                      <div class="account-text">
                        <span class="account-name">
                          <strong>{a.name}</strong>
                          <span class={`source-tag ${a.tag === 'Connected' ? 'connected' : 'manual'}`}>{a.tag}</span>
                        </span>
                        <span class="muted account-detail">{a.detail}</span>
                      </div>
                      {a.importFile && (
                        <button type="button" class="button" onClick={onImportCsv}>
                          Import file
                        </button>
                      )}
                      <button type="button" class="icon-button" aria-label={`Edit ${a.name}`} title={`Edit ${a.name}`} onClick={() => setEditing({ accountId: a.id })}>
                        ✎
                      </button>
                    </li>
                  ))}
                </ul>
              ))}
          </li>
        ))}
      </ul>

      {view.ghosts.length > 0 && (
        <ul class="card ghost-rows">
          {view.ghosts.map((g) => (
            <li key={g.name} class="account-row ghost-row">
              <span class="ghost-badge" aria-hidden="true">
                ?
              </span>
              <div class="account-text">
                <span class="account-name">
                  <strong>{g.name}</strong>
                  <span class="source-tag">No account</span>
                </span>
                <span class="muted account-detail">{g.count}</span>
              </div>
              <button type="button" class="button" onClick={() => setDeleting({ name: g.name })}>
                Remove
              </button>
            </li>
          ))}
        </ul>
      )}

      <AccountCard />

      {editing && (
        <AccountEditor
          section={view}
          open={editing}
          onClose={() => setEditing(null)}
          onDelete={(accountId) => setDeleting({ accountId })}
        />
      )}
      {bankEdit && <BankEditor section={view} bank={bankEdit === 'new' ? null : bankEdit} onClose={() => setBankEdit(null)} />}
      {deleting && (
        <AccountDeletion
          target={deleting}
          onDone={(deleted) => {
            setDeleting(null);
            if (deleted) setEditing(null);
          }}
        />
      )}
      {reviewing && (
        <LazyDialog
          load={loadReview}
          props={{
            onClose: () => {
              setReviewing(false);
              void announceLedgerChange();
            },
          }}
        />
      )}
    </div>
  );
}
