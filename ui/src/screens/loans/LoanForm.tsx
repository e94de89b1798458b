// The loan form ("Add loan" / "Edit loan"): what the user types is stored as typed; the preview
// line below is the core's, asked for again as the form changes.

import { useEffect, useState } from 'preact/hooks';
import { useNewestAnswer } from '../../widgets/useNewestAnswer';
import { Dialog } from '../../dialogs/Dialog';
import { invoke } from '../../bridge';
import { toast } from '../../shell/toast';
import { Field } from '../../widgets/Field';
import { Select } from '../../widgets/Select';
import type { Choice, LoanFormField, LoanFormValues, LoanFormView, TextRun } from '../../viewmodels';
import { Runs } from './Runs';

interface Props {
  /** The stored loan's id, or "" for a new one. */
  id: string;
  onSave: (form: LoanFormValues) => Promise<boolean>;
  onClose: () => void;
}

export function LoanForm({ id, onSave, onClose }: Props) {
  const [view, setView] = useState<LoanFormView | null>(null);
  const [form, setForm] = useState<LoanFormValues | null>(null);
  const [preview, setPreview] = useState<TextRun[] | null>(null);
  useEffect(() => {
    invoke('loan_form', id ? { id } : {}).then(
      (v) => {
        setView(v);
        setForm(v.values);
        setPreview(v.preview);
      },
      (e) => {
        toast(String(e));
        onClose();
      },
    );
  }, [id]);
  useNewestAnswer(
    () => (form ? invoke('loan_preview', { form }) : null),
    [form],
    setPreview,
    () => setPreview(null),
  );
  if (!view || !form) return null;

  const formId = 'loan-form';
  const submit = async (e: Event) => {
    e.preventDefault();
    if (await onSave(form)) onClose();
  };
  const choicesOf = (field: LoanFormField): Choice[] | null =>
    field.kind === 'kind' ? view.kinds : field.kind === 'freq' ? view.frequencies : null;

  return (
    <Dialog
      title={view.title}
      width={640}
      onClose={onClose}
      actions={
        <>
          <button type="button" class="button" onClick={onClose}>
            {view.cancel}
          </button>
          <button type="submit" form={formId} class="button primary">
            {view.save}
          </button>
        </>
      }
    >
      <form id={formId} class="loan-form" onSubmit={submit}>
        {view.fields.map((field) => {
          const choices = choicesOf(field);
          const set = (value: string) => setForm({ ...form, [field.key]: value });
          return (
            <Field key={field.key} label={field.label} hint={field.hint || undefined}>
              {choices ? (
                <Select value={form[field.key]} options={choices} name={field.key} onChange={(e) => set(e.target.value)} />
              ) : (
                <input
                  name={field.key}
                  {...({ type: field.kind } as { type: 'text' })}
                  step={field.step || (field.kind === 'number' ? 'any' : undefined)}
                  placeholder={field.placeholder || undefined}
                  value={form[field.key]}
                  onInput={(e) => set(e.currentTarget.value)}
                />
              )}
            </Field>
          );
        })}
      </form>
      {preview && (
        <p class="loan-preview" aria-live="polite">
          <Runs runs={preview} />
        </p>
      )}
    </Dialog>
  );
}
