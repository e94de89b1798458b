// Merchants: the user's aliases, raw statement names shown under a name of their choosing. The
// list is in the order the transactions list tries the raw names, so the first match is the one
// higher up.

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { useLedgerView } from '../../shell/ledgerChanges';
import { Clipped } from '../../widgets/Clipped';
import { Field } from '../../widgets/Field';
import { sendChange } from './listChanges';
import type { SectionProps } from './sections';
import '../transactions/transactions.css';
import './settings-lists.css';

const readMerchants = () => invoke('settings_merchants_view', {});

export default function MerchantsSection({ navCount }: SectionProps) {
  const { view, error, setView } = useLedgerView(readMerchants, navCount);
  const [raw, setRaw] = useState('');
  const [alias, setAlias] = useState('');
  const add = async (e: Event) => {
    e.preventDefault();
    if (await sendChange('alias_add', { raw, alias }, setView)) {
      setRaw('');
      setAlias('');
    }
  };
  if (!view) return <p class="muted settings-section">{error || 'Loading…'}</p>;
  return (
    <div class="settings-section settings-lists">
      <section class="card">
        <h2>Add merchant alias</h2>
        <form class="settings-form alias-form" onSubmit={add}>
          <Field label="Raw name, as it appears on the statement">
            <input type="text" placeholder="Raw name (e.g. WOOLWORTHS 1234)" value={raw} onInput={(e) => setRaw((e.target as HTMLInputElement).value)} />
          </Field>
          <Field label="Display alias to show instead">
            <input type="text" placeholder="Display alias (e.g. Woolworths)" value={alias} onInput={(e) => setAlias((e.target as HTMLInputElement).value)} />
          </Field>
          <button type="submit" class="button primary">
            Add
          </button>
        </form>
        <p class="muted">Transactions whose description contains the raw name (case-insensitive) will show the alias instead.</p>
      </section>
      <section class="card">
        <h2>Merchant aliases</h2>
        {view.empty ? (
          <p class="muted">{view.empty}</p>
        ) : (
          <table class="alias-table">
            <thead>
              <tr>
                <th scope="col">Raw name</th>
                <th scope="col">Display alias</th>
                <th>
                  <span class="sr-only">Remove</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {view.aliases.map((a) => (
                <tr key={a.raw} data-raw={a.raw}>
                  <td>
                    <Clipped class="alias-raw" text={a.raw} />
                  </td>
                  <td>
                    <b>
                      <Clipped text={a.alias} />
                    </b>
                  </td>
                  <td>
                    <button type="button" class="icon-button" aria-label="Remove alias" title="Remove alias" onClick={() => sendChange('alias_remove', { raw: a.raw }, setView)}>
                      ×
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </section>
    </div>
  );
}
