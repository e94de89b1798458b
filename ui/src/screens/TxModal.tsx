// The transaction editor: add a transaction by hand, or edit, re-type, link, unlink or delete one.
// The core answers the form's lists, notes and rules; this only keeps what is being typed.

import { useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { isMac } from '../shell/shortcuts';
import { toast } from '../shell/toast';
import { useModal } from '../widgets/modal';
import type { EditorView, TxFormValues } from '../viewmodels';
import { ConfirmDialog } from '../widgets/ConfirmDialog';
import { Field, FieldGroup } from '../widgets/Field';
import { Select, backdropClickSwallowed } from '../widgets/Select';
import { AccountFieldsView } from './transactions/AccountFields';
import { LinkArea } from './transactions/LinkArea';
import { ReceiptSlot } from './transactions/ReceiptSlot';
import './transactions/transactions.css';

interface Props {
  /** The row to edit; null adds a new one. */
  editId: string | null;
  onClose: () => void;
}

export function TxModal({ editId, onClose }: Props) {
  const [view, setView] = useState<EditorView | null>(null);
  const [form, setForm] = useState<TxFormValues | null>(null);
  const [error, setError] = useState('');
  const [confirming, setConfirming] = useState(false);
  const amount = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const saving = useRef(false);
  const [reading, setReading] = useState(false);
  const [forms, setForms] = useState(0);
  const primary = isMac() ? 'Cmd' : 'Ctrl';

  const show = (next: EditorView) => {
    setView(next);
    setForm(next.form);
  };

  useEffect(() => {
    invoke('transaction_editor', { id: editId ?? '' }).then(show, (e) => {
      toast(String(e));
      onClose();
    });
  }, [editId]);

  // A new row starts at the amount; an edited one at the box, so nothing is changed by a stray key.
  useEffect(() => {
    if (view) (view.editing ? box.current : amount.current)?.focus();
  }, [view?.editing, view === null]);

  const set = (patch: Partial<TxFormValues>) => setForm((f) => (f ? { ...f, ...patch } : f));
  const update = async (change: { type?: string; category?: string }) => {
    if (!form) return;
    show(await invoke('transaction_editor_update', { form, ...change }));
  };

  const save = async (another: boolean) => {
    if (!form || saving.current) return;
    saving.current = true;
    try {
      const result = await invoke('transaction_save', { form, another, receiptReading: reading });
      if (result.error !== undefined) {
        setError(result.error);
        return;
      }
      toast(result.toast);
      setError('');
      if (result.next) {
        setForms((n) => n + 1);
        setReading(false);
        show(result.next);
        amount.current?.focus();
      } else onClose();
    } catch (e) {
      setError(String(e));
    } finally {
      saving.current = false;
    }
  };

  // Escape closes; Ctrl+Enter or Cmd+Enter saves, with Shift "Save and add another" while adding.
  useModal(box, (event) => {
    if (event.key === 'Escape') onClose();
    else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) void save(event.shiftKey && !view?.editing);
    else return false;
    return true;
  });

  const remove = async () => {
    if (!form) return;
    try {
      const done = await invoke('transaction_delete', { id: form.editId });
      if (done.toast) toast(done.toast);
      onClose();
    } catch (e) {
      setConfirming(false);
      setError(String(e));
    }
  };

  if (!view || !form) return null;
  const locked = view.locked;
  return (
    <div class="modal-overlay open" onClick={(e) => e.target === e.currentTarget && !backdropClickSwallowed() && onClose()}>
      <div ref={box} class="modal tx-modal" tabIndex={-1} role="dialog" aria-modal="true" aria-labelledby="tx-modal-title">
        <header class="modal-head tx-modal-head">
          <h2 id="tx-modal-title">{view.title}</h2>
          <button type="button" class="icon-button" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </header>
        {view.lockNote && <p class="tx-lock-note">{view.lockNote}</p>}
        <div class="tx-amount">
          <label for="tx-amount">Amount</label>
          <span aria-hidden="true">$</span>
          <input
            ref={amount}
            id="tx-amount"
            data-tour="tx-amount"
            type="number"
            step="0.01"
            min="0"
            placeholder="0.00"
            aria-label="Amount in dollars"
            disabled={locked}
            value={form.amount}
            onInput={(e) => set({ amount: e.currentTarget.value })}
          />
        </div>
        {error && (
          <p class="error-banner" role="alert">
            {error}
          </p>
        )}
        <div class="tx-columns">
          <div class="tx-column">
            {view.reviewIssue && <p class="tx-review">{view.reviewIssue}</p>}
            <FieldGroup label="Type" hint={view.typeHelp || undefined}>
              <div class="type-buttons" data-tour="tx-type">
                {view.types.map((t) => (
                  <button
                    key={t.type}
                    type="button"
                    class={`type-button ${form.type === t.type ? 'on' : ''}`}
                    aria-pressed={form.type === t.type}
                    style={form.type === t.type ? { background: t.color, borderColor: t.color } : undefined}
                    onClick={() => update({ type: t.type })}
                  >
                    {t.label}
                  </button>
                ))}
              </div>
            </FieldGroup>
            <AccountFieldsView fields={view.accounts} form={form} onChange={set} />
            <div class="tx-pair">
              <Field label="Profile" tour="tx-profile">
                <Select value={form.profile} options={view.profiles} name="profile" onChange={(e) => set({ profile: e.target.value })} />
              </Field>
              <label class="check" data-tour="tx-deductible">
                <input
                  type="checkbox"
                  checked={form.deductible}
                  disabled={view.deductibleDisabled}
                  onChange={(e) => set({ deductible: e.currentTarget.checked })}
                />
                Tax deductible
              </label>
            </div>
            {view.categories && (
              <Field label="Category" tour="tx-category">
                <Select value={form.category} options={view.categories} name="category" onChange={(e) => update({ category: e.target.value })} />
              </Field>
            )}
            {view.ambiguity && <p class="tx-warning">{view.ambiguity}</p>}
          </div>
          <div class="tx-column">
            <Field label="Date">
              <input type="date" disabled={locked} value={form.date} onInput={(e) => set({ date: e.currentTarget.value })} />
            </Field>
            <Field label="Description">
              <input
                type="text"
                data-tour="tx-desc"
                placeholder="e.g. Woolworths, Salary..."
                disabled={locked}
                value={form.description}
                onInput={(e) => set({ description: e.currentTarget.value })}
              />
            </Field>
            <Field label="Notes (optional)">
              <input type="text" placeholder="Extra details..." value={form.notes} onInput={(e) => set({ notes: e.currentTarget.value })} />
            </Field>
            <FieldGroup label="Receipt image (optional)">
              <ReceiptSlot key={forms} receipt={form.receipt} onChange={(receipt) => set({ receipt })} onReading={setReading} onError={setError} />
            </FieldGroup>
          </div>
        </div>
        {view.link && <LinkArea id={form.editId} link={view.link} onDone={onClose} />}
        <footer class="modal-foot tx-actions">
          <button type="button" class="button primary" data-tour="tx-save" title={`${primary}+Enter`} onClick={() => save(false)}>
            {view.saveLabel} <kbd>{primary}+↵</kbd>
          </button>
          {!view.editing && (
            <button type="button" class="button" data-tour="tx-save-another" title={`${primary}+Shift+Enter`} onClick={() => save(true)}>
              Save and add another
            </button>
          )}
          <button type="button" class="button" onClick={onClose}>
            Cancel
          </button>
          {view.mayDelete && (
            <button type="button" class="button danger push-end" onClick={() => setConfirming(true)}>
              Delete
            </button>
          )}
        </footer>
      </div>
      {confirming && (
        <ConfirmDialog
          message="Delete this transaction? You can undo this from the Transactions screen."
          onConfirm={remove}
          onCancel={() => setConfirming(false)}
        />
      )}
    </div>
  );
}
