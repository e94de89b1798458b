// The over panel and the cap cards, as the core formatted them.

import type { CapsView } from '../../viewmodels';

export function OverPanel({ view }: { view: CapsView }) {
  if (!view.overHeading) return null;
  return (
    <section class="card over-panel" role="alert">
      <h2 class="red">{view.overHeading}</h2>
      {view.overLines.map((line) => (
        <p key={line.category}>
          <b>{line.category}</b>
          {line.figures}
          <span class="red">{line.excess}</span>
        </p>
      ))}
    </section>
  );
}

export function CapCards({ view, onRemove }: { view: CapsView; onRemove: (category: string) => void }) {
  if (view.empty) return <section class="card muted">{view.empty}</section>;
  return (
    <div class="cap-grid">
      {view.cards.map((cap) => (
        <section key={cap.category} class="card cap-card" data-category={cap.category}>
          <div class="cap-head">
            <span class="name">
              {cap.emoji} {cap.category}
            </span>
            {cap.over && <span class="badge over">OVER</span>}
            <button type="button" class="icon-button" aria-label="Remove cap" title="Remove cap" onClick={() => onRemove(cap.category)}>
              ×
            </button>
          </div>
          <div class={`cap-spent${cap.over ? ' over' : ''}`}>
            {cap.spent} <span class="muted">{cap.of}</span>
          </div>
          <div class="track">
            <span class={`fill ${cap.bar}`} style={{ width: `${cap.width}%` }} />
          </div>
          <div class="cap-foot">
            <span>{cap.window}</span>
            <span>{cap.used}</span>
          </div>
        </section>
      ))}
    </div>
  );
}
