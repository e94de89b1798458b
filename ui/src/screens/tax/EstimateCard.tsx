// "Estimated tax to pay": the total, the sentence that breaks it down, the side list and the note.

import type { TaxCard } from '../../viewmodels';

export function EstimateCard({ card }: { card: TaxCard }) {
  return (
    <section class="card tax-estimate" aria-labelledby="tax-estimate-title">
      <div class="tax-estimate-main">
        <h2 id="tax-estimate-title">Estimated tax to pay</h2>
        <p class="tax-total">{card.total}</p>
        <p class="muted">{card.line}</p>
      </div>
      <dl class="tax-side">
        {card.side.map((s) => (
          <div key={s.label}>
            <dt>{s.label}</dt>
            <dd>{s.value}</dd>
          </div>
        ))}
      </dl>
      <p class="note tax-estimate-note">{card.note}</p>
    </section>
  );
}
