// "Work it out": the calculator's fields are kept while the screen is open; each change asks the
// core for the figure and its note.

import { useRef, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { toast } from '../../shell/toast';
import { Field } from '../../widgets/Field';
import { Select } from '../../widgets/Select';
import type { CalculatorValues, CalculatorView } from '../../viewmodels';
import { Runs } from './Runs';

export function Calculator({ first }: { first: CalculatorView }) {
  const [view, setView] = useState(first);
  const [values, setValues] = useState<CalculatorValues>(first.defaults);
  const asked = useRef(0);
  // Only the answer to the latest change is shown, whatever order the answers come back in.
  const ask = (tab: string, next: CalculatorValues) => {
    setValues(next);
    const ask = ++asked.current;
    invoke('loan_calculator', { tab, ...next }).then(
      (answer) => ask === asked.current && setView(answer),
      (e) => toast(String(e)),
    );
  };
  return (
    <section class="card calculator" aria-labelledby="calculator-title">
      <h2 id="calculator-title">{view.title}</h2>
      <div class="calculator-tabs" role="tablist">
        {view.tabs.map((t) => (
          <button key={t.value} type="button" role="tab" class="button" aria-selected={t.value === view.tab} onClick={() => ask(t.value, values)}>
            {t.label}
          </button>
        ))}
      </div>
      <div class="calculator-fields" role="tabpanel">
        {view.fields.map((f) => (
          <Field key={f.key} label={f.label} hint={f.hint || undefined}>
            {f.kind === 'freq' ? (
              <Select value={values[f.key]} options={view.frequencies} name={f.key} onChange={(e) => ask(view.tab, { ...values, [f.key]: e.target.value })} />
            ) : (
              <input
                type="number"
                step={f.step || 'any'}
                min={f.min || undefined}
                value={values[f.key]}
                onInput={(e) => ask(view.tab, { ...values, [f.key]: e.currentTarget.value })}
              />
            )}
          </Field>
        ))}
      </div>
      <p class="calculator-value" aria-live="polite">
        {view.value}
      </p>
      <p class="muted">{view.note}</p>
      {view.second && (
        <p>
          <Runs runs={view.second} />
        </p>
      )}
    </section>
  );
}
