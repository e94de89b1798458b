// The account editor: name, bank, kind, due day, starting balance and purpose. Every check is the
// core's (account_save answers the first refusal); the page only keeps what is typed.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import type { AccountFormValues } from '../../commands';
import { Dialog } from '../../dialogs/Dialog';
import { announceLedgerChange } from '../../shell/ledgerChanges';
import type { AccountEditorView, AccountsSectionView } from '../../viewmodels';
import { Field, FieldGroup } from '../../widgets/Field';
import { EditorDialog } from './EditorDialog';

interface Props {
  section: AccountsSectionView;
  /** Editing this account, or adding one to this bank. */
  open: { accountId: string } | { bankId: string };
  onClose: () => void;
  onDelete: (accountId: string) => void;
}

export function AccountEditor({ section, open, onClose, onDelete }: Props) {
  const [start, setStart] = useState<AccountEditorView | null>(null);
  const [form, setForm] = useState<AccountFormValues | null>(null);
  const [dateState, setDateState] = useState<{ invalid: boolean; earlier: string | null }>({ invalid: false, earlier: null });
  const [error, setError] = useState('');

  useEffect(() => {
    invoke('account_editor', open).then((view) => {
      setStart(view);
      setForm({ id: view.id, bankId: view.bankId, name: view.name, note: view.note, kind: view.kind, dueDay: view.dueDay, balance: view.balance, balanceDate: view.balanceDate });
      if (view.id) typeDate(view.id, view.balanceDate);
    }, (e: string) => setError(String(e)));
  }, []);

  async function typeDate(accountId: string, typed: string) {
    const read = await invoke('account_date', { accountId, date: typed });
    setForm((f) => (f ? { ...f, balanceDate: read.date } : f));
    setDateState({ invalid: read.invalid, earlier: read.earlier });
  }

  if (!start || !form) return error ? <Dialog title="Account" onClose={onClose}><p class="form-error">{error}</p></Dialog> : null;
  const set = (patch: Partial<AccountFormValues>) => setForm({ ...form, ...patch });
  const kind = section.kinds.find((k) => k.value === form.kind) ?? section.kinds[0];
  const credit = form.kind === 'credit';
  const editing = !!start.id;

  async function save() {
    try {
      await invoke('account_save', form!);
      await announceLedgerChange();
      onClose();
    } catch (e) {
      setError(String(e));
    }
  }

  return (
    <EditorDialog
      title={start.title}
      width={520}
      saveLabel={editing ? 'Save' : 'Add account'}
      onSave={() => void save()}
      onClose={onClose}
      error={error}
      danger={editing ? { label: 'Delete', onClick: () => onDelete(start.id) } : undefined}
      formClass="account-form"
    >
      <Field label="Account name">
        <input value={form.name} placeholder="e.g. Everyday spending, Income" onInput={(e) => set({ name: e.currentTarget.value })} />
      </Field>
      <Field label="Bank">
        <select value={form.bankId} onChange={(e) => set({ bankId: e.currentTarget.value })}>
          {!form.bankId && <option value="">Choose</option>}
          {section.banks.map((b) => (
            <option key={b.id} value={b.id}>
              {b.label}
            </option>
          ))}
        </select>
      </Field>
      <FieldGroup label="Kind" hint={kind.hint}>
        <div class="kind-buttons">
          {section.kinds.map((k) => (
            <button key={k.value} type="button" class={`button${k.value === form.kind ? ' selected' : ''}`} aria-pressed={k.value === form.kind} onClick={() => set({ kind: k.value })}>
              {k.label}
            </button>
          ))}
        </div>
      </FieldGroup>
      {credit && (
        <Field label="Payment due (optional)" hint="The day of the month your statement asks to be paid by. Oxbel warns you as it gets close.">
          <input value={form.dueDay} inputMode="numeric" maxLength={2} placeholder="e.g. 15" onInput={(e) => set({ dueDay: e.currentTarget.value.replace(/\D/g, '') })} />
        </Field>
      )}
      {!(editing && start.connected) && (
        <div class="balance-row">
          <Field
            label="Starting balance *"
            hint={
              credit
                ? 'What you owed that day, as a minus: -420.00. Enter 0 if nothing was owing. Not spending, so it does not touch your tax.'
                : 'What the account held that day. Enter 0 if it started empty. Not income, so it does not touch your tax.'
            }
          >
            <input value={form.balance} required aria-required="true" placeholder={credit ? 'e.g. -420.00' : 'e.g. 2500.00'} onInput={(e) => set({ balance: e.currentTarget.value })} />
          </Field>
          <Field label="On" hint="The balance counts transactions from this day on. Blank counts them all.">
            <input
              value={form.balanceDate}
              placeholder="dd/mm/yyyy"
              maxLength={10}
              disabled={!form.balance.trim()}
              aria-invalid={dateState.invalid}
              onInput={(e) => {
                set({ balanceDate: e.currentTarget.value });
                void typeDate(start.id, e.currentTarget.value);
              }}
            />
          </Field>
        </div>
      )}
      {dateState.earlier && <p class="muted earlier-note">{dateState.earlier}</p>}
      <Field label="Purpose (optional)">
        <input value={form.note} placeholder="e.g. Personal spending, Bills" onInput={(e) => set({ note: e.currentTarget.value })} />
      </Field>
    </EditorDialog>
  );
}
