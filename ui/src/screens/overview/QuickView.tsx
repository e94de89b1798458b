// The quick view of one profile or account: its figures for a financial year, as the core answers
// them. A modal layer (widgets/modal.ts); closes on "×", on Escape and on a click outside the box,
// after a 160 ms fade.

import { useRef, useState } from 'preact/hooks';
import { useNewestAnswer } from '../../widgets/useNewestAnswer';
import { invoke } from '../../bridge';
import { useModal } from '../../widgets/modal';
import type { QuickView as QuickViewModel } from '../../viewmodels';
import { Clipped } from '../../widgets/Clipped';

const CLOSING_MS = 160;

export interface QuickTarget {
  kind: 'profile' | 'account';
  key: string;
}

export function QuickView({ target, onClose }: { target: QuickTarget; onClose: () => void }) {
  const [view, setView] = useState<QuickViewModel | null>(null);
  const [error, setError] = useState('');
  const [year, setYear] = useState<number | undefined>(undefined);
  const [closing, setClosing] = useState(false);

  const close = () => {
    setClosing(true);
    setTimeout(onClose, CLOSING_MS);
  };

  useNewestAnswer(
    () => invoke('dashboard_quick_view', { ...target, ...(year === undefined ? {} : { year }) }),
    [target.kind, target.key, year],
    setView,
    (e) => setError(String(e)),
  );

  const box = useRef<HTMLDivElement>(null);
  useModal(box, (event) => {
    if (event.key !== 'Escape') return false;
    close();
    return true;
  });

  return (
    <div class={`modal-overlay open quick-overlay${closing ? ' closing' : ''}`} onClick={(e) => e.target === e.currentTarget && close()}>
      <div ref={box} class="modal quick-view" tabIndex={-1} role="dialog" aria-modal="true" aria-label={view?.name ?? 'Quick view'}>
        <button type="button" class="icon-button close" aria-label="Close" onClick={close}>
          ×
        </button>
        {error && <p class="red">{error}</p>}
        {view && (
          <>
            <h2>
              <i class="dot" style={{ background: view.color }} /> {view.name}
            </h2>
            <p class="muted">{view.line}</p>
            <select aria-label="Financial year" value={view.year} onChange={(e) => setYear(Number((e.target as HTMLSelectElement).value))}>
              {view.years.map((y) => (
                <option key={y.year} value={y.year}>
                  {y.label}
                </option>
              ))}
            </select>
            <dl class="quick-figures">
              {view.figures.map((f) => (
                <div key={f.label}>
                  <dt>{f.label}</dt>
                  <dd class={f.tone}>{f.value}</dd>
                </div>
              ))}
              <div>
                <dt>{view.balanceLabel}</dt>
                <dd>{view.balance}</dd>
              </div>
            </dl>
            {view.topSpending.length > 0 && (
              <>
                <h3>Top spending</h3>
                <ul class="top-spending">
                  {view.topSpending.map((t) => (
                    <li key={t.category}>
                      <Clipped text={t.category} />
                      <b>{t.amount}</b>
                    </li>
                  ))}
                </ul>
              </>
            )}
          </>
        )}
      </div>
    </div>
  );
}
