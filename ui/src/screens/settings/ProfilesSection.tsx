// Profiles: who a transaction belongs to and how its income is taxed, and the hospital cover the
// tax estimate asks about. The core checks and applies every change (renaming carries the rows).

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { useLedgerView } from '../../shell/ledgerChanges';
import type { ProfilesSectionView, SettingsProfile } from '../../viewmodels';
import { Clipped } from '../../widgets/Clipped';
import { Field } from '../../widgets/Field';
import { ListDialog } from './ListDialog';
import { sendChange } from './listChanges';
import type { SectionProps } from './sections';
import '../transactions/transactions.css';
import './settings-lists.css';

const readProfiles = () => invoke('settings_profiles_view', {});

const incomeTypes = [
  { value: 'salary', label: 'Salary / wages', tip: 'myTax Item 1, employer withholds tax' },
  { value: 'business', label: 'Business / ABN', tip: 'myTax Item 2, counts toward BAS and GST' },
] as const;

export default function ProfilesSection({ navCount }: SectionProps) {
  const { view, error, setView } = useLedgerView(readProfiles, navCount);
  const [editing, setEditing] = useState<SettingsProfile | 'new' | null>(null);
  if (!view) return <p class="muted settings-section">{error || 'Loading…'}</p>;
  return (
    <div class="settings-section settings-lists">
      <div class="settings-actions">
        <button type="button" class="button primary" onClick={() => setEditing('new')}>
          Add profile
        </button>
      </div>
      <section class="card">
        <ul class="settings-rows">
          {view.profiles.map((p) => (
            <li key={p.name} class="settings-row">
              <span class="dot" style={{ background: p.color }} aria-hidden="true" />
              <Clipped text={p.name} />
              <button type="button" class="icon-button" aria-label="Edit profile" title="Edit profile" onClick={() => setEditing(p)}>
                ✎
              </button>
            </li>
          ))}
        </ul>
      </section>
      <HospitalCover held={view.hospitalCover} onChange={(held) => sendChange('hospital_cover_set', { held }, setView)} />
      {editing && <ProfileDialog profile={editing === 'new' ? null : editing} view={view} onShow={setView} onClose={() => setEditing(null)} />}
    </div>
  );
}

function HospitalCover({ held, onChange }: { held: boolean; onChange: (held: boolean) => void }) {
  return (
    <section class="card">
      <h2>Private hospital cover</h2>
      <p class="muted">Used for the Medicare levy surcharge in your tax estimate</p>
      <label class="settings-check">
        <input type="checkbox" checked={held} onChange={(e) => onChange((e.target as HTMLInputElement).checked)} />
        <span>
          I hold private <b>hospital</b> cover.
          <span class="muted">
            {' '}
            Extras-only cover does not count. The surcharge is about hospital cover specifically. Turning this off adds the surcharge to your
            estimate: 1% over $105,000, 1.25% over $123,000 and 1.5% over $164,000, charged on your whole income rather than the part above the
            threshold.
          </span>
        </span>
      </label>
    </section>
  );
}

interface DialogProps {
  profile: SettingsProfile | null;
  view: ProfilesSectionView;
  onShow: (view: ProfilesSectionView) => void;
  onClose: () => void;
}

function ProfileDialog({ profile, view, onShow, onClose }: DialogProps) {
  const [name, setName] = useState(profile?.name ?? '');
  const [color, setColor] = useState(profile?.colorInput ?? view.newColor);
  const [taxType, setTaxType] = useState<'salary' | 'business'>(profile?.taxType ?? 'salary');
  return (
    <ListDialog
      adding="Add profile"
      editing="Edit profile"
      deleteQuestion={profile?.deleteQuestion}
      onSave={() => sendChange('profile_save', { oldName: profile?.name ?? '', name, color, taxType }, onShow)}
      onDelete={() => sendChange('profile_delete', { name: profile!.name }, onShow)}
      onClose={onClose}
    >
      <Field label="Name">
        <input type="text" placeholder="Profile name" value={name} onInput={(e) => setName((e.target as HTMLInputElement).value)} />
      </Field>
      <Field label="Colour">
        <input type="color" value={color} onInput={(e) => setColor((e.target as HTMLInputElement).value)} />
      </Field>
      <div class="field">
        <span class="field-label" id="income-type-label">
          Income type <span class="muted">(how this profile's income is reported)</span>
        </span>
        <div class="settings-choice" role="group" aria-labelledby="income-type-label">
          {incomeTypes.map((t) => (
            <button key={t.value} type="button" class="button" title={t.tip} aria-pressed={taxType === t.value} onClick={() => setTaxType(t.value)}>
              {t.label}
            </button>
          ))}
        </div>
      </div>
    </ListDialog>
  );
}
