// The editor's account fields for the chosen type, as the core lists them.

import type { AccountFields, TxFormValues } from '../../viewmodels';
import { Field, FieldGroup } from '../../widgets/Field';
import { Select } from '../../widgets/Select';

interface Props {
  fields: AccountFields;
  form: TxFormValues;
  onChange: (patch: Partial<TxFormValues>) => void;
}

export function AccountFieldsView({ fields, form, onChange }: Props) {
  if (fields.kind === 'grid') {
    return (
      <FieldGroup label={fields.label}>
        <div class="account-grid">
          {fields.accounts.map((a) => (
            <button
              key={a.id}
              type="button"
              class={`account-button ${form.account === a.id ? 'on' : ''}`}
              aria-pressed={form.account === a.id}
              style={form.account === a.id ? { background: a.color, borderColor: a.color } : undefined}
              onClick={() => !fields.fixed && onChange({ account: a.id })}
            >
              {a.name}
            </button>
          ))}
        </div>
      </FieldGroup>
    );
  }
  const fromKey = fields.kind === 'transfer' ? 'fromAccount' : 'account';
  return (
    <div class="tx-pair">
      <Field label={fields.from.label}>
        <Select
          value={form[fromKey]}
          options={fields.from.options}
          disabled={fields.from.fixed}
          name={fromKey}
          onChange={(e) => onChange({ [fromKey]: e.target.value })}
        />
      </Field>
      <Field label={fields.to.label}>
        <Select value={form.toAccount} options={fields.to.options} name="toAccount" onChange={(e) => onChange({ toAccount: e.target.value })} />
      </Field>
    </div>
  );
}
