// The bank editor: a known bank's bubble or a custom one, a colour and a name, with a preview.
// The bank check is the core's (bank_save answers its message).

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { announceLedgerChange } from '../../shell/ledgerChanges';
import type { AccountsSectionView, BankGroupView } from '../../viewmodels';
import { Field } from '../../widgets/Field';
import { EditorDialog } from './EditorDialog';

interface Props {
  section: AccountsSectionView;
  /** The group edited; none to add a bank. */
  bank: BankGroupView | null;
  onClose: () => void;
}

const CUSTOM = 'custom';

export function BankEditor({ section, bank, onClose }: Props) {
  const known = section.knownBanks;
  const knownShort = (code: string) => known.find((k) => k.short === code);
  const [bubble, setBubble] = useState(bank?.short ?? '');
  const [pick, setPick] = useState(bank ? (knownShort(bank.short) ? bank.short : CUSTOM) : '');
  const [color, setColor] = useState(bank?.color ?? '#60a5fa');
  const [name, setName] = useState(bank?.name ?? '');
  const [error, setError] = useState('');

  function choose(value: string) {
    setPick(value);
    if (value === CUSTOM) {
      if (knownShort(bubble)) setBubble('');
      return;
    }
    const k = knownShort(value);
    if (!k) return;
    setBubble(k.short);
    setColor(k.color);
    if (!name.trim() || known.some((b) => b.name === name)) setName(k.name);
  }

  async function save() {
    try {
      await invoke('bank_save', { ...(bank ? { id: bank.id } : {}), name, bubble, color });
      await announceLedgerChange();
      onClose();
    } catch (e) {
      setError(String(e));
    }
  }

  async function remove() {
    try {
      await invoke('bank_remove', { id: bank!.id });
      await announceLedgerChange();
      onClose();
    } catch (e) {
      setError(String(e));
    }
  }

  const hasAccounts = !!bank && bank.accounts.length > 0;
  return (
    <EditorDialog
      title={bank ? 'Edit bank' : 'Add bank'}
      width={440}
      saveLabel={bank ? 'Save' : 'Add bank'}
      onSave={() => void save()}
      onClose={onClose}
      error={error}
      danger={bank ? { label: 'Remove bank', onClick: () => void remove(), disabled: hasAccounts, tooltip: 'Move or remove its accounts first' } : undefined}
      formClass="bank-form"
    >
      <div class="bank-form-row">
        <Field label="Bubble">
          <select value={pick} onChange={(e) => choose(e.currentTarget.value)}>
            <option value="" disabled>
              Choose
            </option>
            {known.map((k) => (
              <option key={k.short} value={k.short}>
                {k.label}
              </option>
            ))}
            <option value={CUSTOM}>Custom</option>
          </select>
        </Field>
        <Field label="Colour">
          <input type="color" value={color} onInput={(e) => setColor(e.currentTarget.value)} />
        </Field>
      </div>
      {pick === CUSTOM && (
        <Field label="Custom bubble" hint="Up to five letters or numbers.">
          <input value={bubble} placeholder="e.g. MYB" maxLength={5} onInput={(e) => setBubble(e.currentTarget.value.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 5))} />
        </Field>
      )}
      <Field label="Bank name">
        <input value={name} placeholder="e.g. Commonwealth Bank" onInput={(e) => setName(e.currentTarget.value)} />
      </Field>
      <div class="bank-preview" aria-label="Preview">
        <span class="bank-bubble preview" style={{ borderColor: color, background: `color-mix(in srgb, ${color} 18%, transparent)` }}>
          {bubble || '?'}
        </span>
        <strong>{name.trim() || 'Bank'}</strong>
      </div>
    </EditorDialog>
  );
}
