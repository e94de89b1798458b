// The gate of a locked year: its rows without a profile, the profile deck over them, "assign all
// to" a profile, and a profile for each row. Every way of assigning is one undo step.

import { useState } from 'preact/hooks';
import { Select } from '../../widgets/Select';
import type { TaxGate as Gate } from '../../viewmodels';

interface Props {
  gate: Gate;
  profiles: string[];
  onAssign: (profile: string, id?: string) => void;
  onDeck: () => void;
}

export function TaxGate({ gate, profiles, onAssign, onDeck }: Props) {
  const [all, setAll] = useState(profiles[0] ?? '');
  const choices = profiles.map((p) => ({ value: p, label: p }));
  return (
    <section class="card tax-gate" aria-labelledby="tax-gate-title">
      <h2 id="tax-gate-title">{gate.title}</h2>
      <p>{gate.body}</p>
      <div class="tax-gate-actions">
        <button type="button" class="button primary" onClick={onDeck}>
          Go through them one at a time
        </button>
        <p class="muted">One card, one tap, next, with a suggestion where the card has a pattern.</p>
      </div>
      <div class="tax-gate-all">
        <span>Or assign all to</span>
        <Select label="Assign all to" value={all} options={choices} onChange={(e) => setAll(e.target.value)} />
        <button type="button" class="button" onClick={() => onAssign(all)}>
          {gate.applyLabel}
        </button>
        <span class="muted">Undo is available afterwards</span>
      </div>
      <ul class="tax-gate-rows">
        {gate.rows.map((row) => (
          <li key={row.id}>
            <span class="muted">{row.date}</span>
            <span class="tax-gate-text">
              {row.description}
              <span class="muted">{row.category}</span>
            </span>
            <span class={row.moneyIn ? 'green' : ''}>{row.amount}</span>
            <Select
              label={`Profile for ${row.description || 'this transaction'}`}
              value=""
              options={[{ value: '', label: 'Assign…', disabled: true }, ...choices]}
              onChange={(e) => onAssign(e.target.value, row.id)}
            />
          </li>
        ))}
      </ul>
    </section>
  );
}
