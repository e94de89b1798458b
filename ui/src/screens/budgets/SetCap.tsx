// The "Set a cap" card: category, period and limit; the core validates and stores the cap.

import { useEffect, useState } from 'preact/hooks';
import type { CapsView } from '../../viewmodels';

interface Props {
  view: CapsView;
  onSet: (category: string, limit: string, period: string) => Promise<boolean>;
}

export function SetCap({ view, onSet }: Props) {
  const [category, setCategory] = useState('');
  const [period, setPeriod] = useState('week');
  const [limit, setLimit] = useState('');
  useEffect(() => {
    if (!view.categories.some((c) => c.value === category)) setCategory(view.categories[0]?.value ?? '');
  }, [view.categories]);

  const submit = async (e: Event) => {
    e.preventDefault();
    if (await onSet(category, limit, period)) setLimit('');
  };

  return (
    <section class="card set-cap">
      <h2>Set a cap</h2>
      <form onSubmit={submit}>
        <label>
          Category
          <select value={category} onChange={(e) => setCategory((e.target as HTMLSelectElement).value)}>
            {view.categories.map((c) => (
              <option key={c.value} value={c.value}>
                {c.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Period
          <select value={period} onChange={(e) => setPeriod((e.target as HTMLSelectElement).value)}>
            {view.periods.map((p) => (
              <option key={p.value} value={p.value}>
                {p.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Limit ($)
          <input
            type="number"
            min="0"
            step="0.01"
            placeholder="e.g. 150"
            value={limit}
            onInput={(e) => setLimit((e.target as HTMLInputElement).value)}
          />
        </label>
        <button type="submit" class="button primary">
          Set
        </button>
      </form>
    </section>
  );
}
