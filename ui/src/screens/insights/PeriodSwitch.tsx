// The Day/Week switch for the safe amount. The choice is a device preference the core reads; the
// page stores it and asks for the view again.

import type { SpendPeriodView } from '../../viewmodels';
import { writePref } from '../overview/prefs';

export function PeriodSwitch({ period, onChanged }: { period: SpendPeriodView; onChanged: () => void }) {
  return (
    <div class="segmented period-switch" role="group" aria-label="Safe to spend per">
      {period.options.map((o) => (
        <button
          key={o.id}
          type="button"
          class="button small"
          aria-pressed={o.id === period.id}
          onClick={() => writePref('oxbel_safe_period', o.id).then(onChanged)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

/** A text of plain and strong pieces: strong reads bold, or emphasised with `emphasis`. */
export function Segments({ parts, emphasis }: { parts: { text: string; strong: boolean }[]; emphasis?: boolean }) {
  const Strong = emphasis ? 'em' : 'b';
  return <>{parts.map((p, i) => (p.strong ? <Strong key={i}>{p.text}</Strong> : <span key={i}>{p.text}</span>))}</>;
}
