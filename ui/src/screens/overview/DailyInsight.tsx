// The Overview's "Today" card: the core's daily insights, today's first, paged with arrows or a
// touch or pen swipe. The shown insight is remembered by id, so it stays put when the list is
// read again.

import { useRef, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { useLedgerView } from '../../shell/ledgerChanges';
import { PeriodSwitch } from '../insights/PeriodSwitch';
import '../insights/insights.css';

const SWIPE_MIN_PX = 40;
const SWIPE_RATIO = 1.5;

const readInsights = () => invoke('daily_insights', {});

/** The step a finished swipe asks for: 1 (next), -1 (previous) or 0. */
export function swipeStep(dx: number, dy: number): number {
  if (Math.abs(dx) <= SWIPE_MIN_PX || Math.abs(dx) <= SWIPE_RATIO * Math.abs(dy)) return 0;
  return dx < 0 ? 1 : -1;
}

export function DailyInsightCard({ navCount, more }: { navCount: number; more: () => void }) {
  const { view, refresh } = useLedgerView(readInsights, navCount);
  const [shownId, setShownId] = useState('');
  const [direction, setDirection] = useState(1);
  const start = useRef<{ x: number; y: number } | null>(null);
  if (!view || view.insights.length === 0) return null;
  const list = view.insights;
  const found = list.findIndex((i) => i.id === shownId);
  const at = found < 0 ? 0 : found;
  const insight = list[at];
  const step = (by: number) => {
    setDirection(by);
    setShownId(list[(at + by + list.length) % list.length].id);
  };
  return (
    <section class={`card daily-insight ${insight.tone}`} data-tour="daily-insight">
      <div class="insight-head">
        <h2>Today</h2>
        {list.length > 1 && (
          <div class="insight-nav">
            <button type="button" class="icon-button" aria-label="Previous insight" onClick={() => step(-1)}>
              ‹
            </button>
            <span class="muted">
              {at + 1} of {list.length}
            </span>
            <button type="button" class="icon-button" aria-label="Next insight" onClick={() => step(1)}>
              ›
            </button>
          </div>
        )}
      </div>
      <div
        key={insight.id}
        class={`insight-body${direction < 0 ? ' back' : ''}`}
        onPointerDown={(e) => {
          start.current = e.pointerType === 'mouse' ? null : { x: e.clientX, y: e.clientY };
        }}
        onPointerUp={(e) => {
          const from = start.current;
          start.current = null;
          if (!from || list.length < 2) return;
          const by = swipeStep(e.clientX - from.x, e.clientY - from.y);
          if (by) step(by);
        }}
        onPointerCancel={() => {
          start.current = null;
        }}
      >
        <h3 class={insight.strong ? 'strong' : ''}>
          <i class="dot" aria-hidden="true" />
          {insight.headline}
        </h3>
        <p class="muted">{insight.detail}</p>
        {insight.period && <PeriodSwitch period={view.spendPeriod} onChanged={refresh} />}
      </div>
      <div>
        <button type="button" class="button small" onClick={more}>
          More
        </button>
      </div>
    </section>
  );
}
