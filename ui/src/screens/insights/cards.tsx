// The insights screen's cards, drawn from the core's view model as it comes; nothing here computes.

import type { InsightsView, RecurringKindCard, RecurringRow } from '../../viewmodels';
import { Clipped } from '../../widgets/Clipped';
import { PeriodSwitch, Segments } from './PeriodSwitch';

type Recurring = InsightsView['recurring'];

function Card({ title, side, class: cls, children, style }: {
  title: string;
  side?: preact.ComponentChildren;
  class?: string;
  style?: Record<string, string>;
  children?: preact.ComponentChildren;
}) {
  return (
    <section class={`card insight-card ${cls ?? ''}`} style={style}>
      <div class="insight-head">
        <h2>{title}</h2>
        {side && <div class="insight-side">{side}</div>}
      </div>
      {children}
    </section>
  );
}

export function TaxCard({ tax, onAssign }: { tax: NonNullable<InsightsView['tax']>; onAssign: () => void }) {
  return (
    <Card title="Estimated tax to pay" side={tax.side} class="tax-insight">
      <div class="insight-figure">
        <span class="big figure">{tax.total}</span> <span class="muted">{tax.parts}</span>
      </div>
      <p class="muted">{tax.explain}</p>
      {tax.saving && <p class="green">{tax.saving}</p>}
      {tax.unassigned && (
        <p class="note">
          <b class="amber">{tax.unassigned.count}</b> {tax.unassigned.text}{' '}
          <button type="button" class="button small" onClick={onAssign}>
            Assign them
          </button>
        </p>
      )}
    </Card>
  );
}

export function SafeCard({ safe, period, onPeriod }: {
  safe: NonNullable<InsightsView['safe']>;
  period: InsightsView['spendPeriod'];
  onPeriod: () => void;
}) {
  const side = (
    <>
      <span class="muted">{safe.side}</span>
      {safe.showSwitch && <PeriodSwitch period={period} onChanged={onPeriod} />}
    </>
  );
  return (
    <Card title={safe.title} side={side} class={`safe-card ${safe.status}`} style={safe.tint ? { background: safe.tint } : undefined}>
      <div class="insight-figure">
        <span class={`big figure ${safe.tone}`}>{safe.figure}</span>{' '}
        <span class="muted">
          {safe.word}
          {safe.extras}
        </span>
      </div>
      <p>
        <Segments parts={safe.text} />
      </p>
      {safe.notes.map((n) => (
        <p key={n} class="muted">
          {n}
        </p>
      ))}
      {safe.goals.length > 0 && (
        <div class="saving-for">
          <h3>Saving for</h3>
          {safe.goals.map((g) => (
            <div key={g.name} class="goal-line">
              <div>
                <b>{g.name}</b> <span class="muted">{g.figures}</span>
              </div>
              <div class="bar">
                <span class={g.complete ? 'done' : ''} style={{ width: `${g.progress}%` }} />
              </div>
              {g.by && <div class="muted small">{g.by}</div>}
            </div>
          ))}
        </div>
      )}
    </Card>
  );
}

export function SortCard({ sort, decide }: { sort: NonNullable<Recurring['sort']>; decide: (key: string, kind: string) => void }) {
  return (
    <Card title="Recurring movements" side={sort.side} class="sort-card">
      <p class="muted">
        <Segments parts={sort.intro} emphasis />
      </p>
      {sort.items.map((item) => (
        <div key={item.key} class="sort-item">
          <div class="sort-title">
            <Clipped text={item.label} /> <b>{item.amount}</b>
          </div>
          <div class="muted small">{item.line}</div>
          <div class="sort-buttons">
            {item.buttons.map((b) => (
              <button
                key={b.kind}
                type="button"
                class={`button small${b.suggested ? ' primary' : ''}`}
                onClick={() => decide(item.key, b.kind)}
              >
                {b.label}
              </button>
            ))}
          </div>
        </div>
      ))}
      {sort.more && <p class="muted">{sort.more}</p>}
    </Card>
  );
}

export function QuestionCard({ question, answer }: {
  question: NonNullable<Recurring['question']>;
  answer: (key: string, lapse: string) => void;
}) {
  return (
    <Card title={question.title} side={question.side} class="question-card">
      <p>{question.body}</p>
      {question.answers.map((a) => (
        <button key={a.lapse} type="button" class="button answer" onClick={() => answer(question.key, a.lapse)}>
          <b>{a.text}</b>
          <span class="muted small">{a.line}</span>
        </button>
      ))}
    </Card>
  );
}

function Rows({ rows }: { rows: RecurringRow[] }) {
  return (
    <ul class="recurring-rows">
      {rows.map((r) => (
        <li key={r.key}>
          <span class="emoji" aria-hidden="true">
            {r.emoji}
          </span>
          <div class="grow">
            <Clipped text={r.label} />
            <div class="muted small">
              {r.line}
              {r.due && (
                <>
                  {' · '}
                  <span class={r.overdue ? 'red' : ''}>{r.due}</span>
                </>
              )}
            </div>
          </div>
          <div class="amount">
            {r.amount}
            {r.change && <div class={`small ${r.change.up ? 'red' : 'green'}`}>{r.change.text}</div>}
          </div>
        </li>
      ))}
    </ul>
  );
}

export function ComingUpCard({ card }: { card: NonNullable<Recurring['comingUp']> }) {
  return (
    <Card title="Coming up" side={card.side}>
      <Rows rows={card.rows} />
    </Card>
  );
}

export function KindCard({ title, card }: { title: string; card: RecurringKindCard }) {
  return (
    <Card title={title} side={card.side}>
      {card.empty ? (
        <p class="muted">{card.empty}</p>
      ) : (
        <>
          <div class="insight-figure figure">{card.figure}</div>
          <Rows rows={card.rows} />
        </>
      )}
    </Card>
  );
}

export function RegularCard({ card }: { card: NonNullable<Recurring['regular']> }) {
  return (
    <Card title="Regular spending" side={card.side}>
      <div class="insight-figure figure">{card.figure}</div>
      <Rows rows={card.rows} />
      <p class="muted small">{card.note}</p>
    </Card>
  );
}

export function RisesCard({ rises }: { rises: NonNullable<Recurring['rises']> }) {
  return (
    <Card title="Quietly getting more expensive" side={rises.side} class="rises-card">
      <div class="insight-figure">
        <span class="big figure red">{rises.figure}</span> <span class="muted">a year, at the new prices</span>
      </div>
      <ul class="recurring-rows">
        {rises.rows.map((r) => (
          <li key={r.key}>
            <div class="grow">
              <Clipped text={r.label} />
              <div class="muted small">{r.change}</div>
            </div>
            <div class="amount red">{r.perYear}</div>
          </li>
        ))}
      </ul>
    </Card>
  );
}

export function IncomeCard({ income }: { income: InsightsView['income'] }) {
  return (
    <Card title="Where your income went" side={income.side} class="wide">
      {income.empty ? (
        <p class="muted">{income.empty}</p>
      ) : (
        <>
          {income.rows.map((r) => (
            <div key={r.label} class="share-row">
              <span class="share-label">{r.label}</span>
              <span class="share-amount">{r.amount}</span>
              <div class="bar">
                <span style={{ width: `${r.bar}%` }} />
              </div>
              <span class="share-pct">{r.share}</span>
            </div>
          ))}
          {income.closing && <p class="muted small">{income.closing}</p>}
        </>
      )}
    </Card>
  );
}

export function MerchantsCard({ merchants, show }: {
  merchants: InsightsView['merchants'];
  show: (label: string, month: string) => void;
}) {
  return (
    <Card title="Who you pay most" side={merchants.side}>
      {merchants.empty ? (
        <p class="muted">{merchants.empty}</p>
      ) : (
        merchants.rows.map((m) => (
          <button key={m.key} type="button" class="merchant-row" title={m.title} onClick={() => show(m.label, m.month)}>
            <div class="grow">
              <Clipped text={m.label} />
              <div class="muted small">
                <span class="badge" style={m.accountColor ? { background: `color-mix(in srgb, ${m.accountColor} 28%, transparent)` } : undefined}>
                  {m.account}
                </span>{' '}
                {m.profile && <span class="pill">{m.profile}</span>} {m.others && '+ others '}
                {m.meta}
              </div>
              <div class="bar">
                <span style={{ width: `${m.bar}%`, ...(m.accountColor ? { background: m.accountColor } : {}) }} />
              </div>
            </div>
            <div class="amount">
              {m.total}
              <div class="muted small">{m.share}</div>
            </div>
          </button>
        ))
      )}
    </Card>
  );
}

export function UnreceiptedCard({ card, review }: { card: NonNullable<InsightsView['unreceipted']>; review: () => void }) {
  return (
    <Card title="Deductions without a receipt" side={card.side}>
      <p>
        <Segments parts={card.text} />
      </p>
      <button type="button" class="button small" onClick={review}>
        Review them
      </button>
    </Card>
  );
}

export function EatingOutCard({ eating }: { eating: InsightsView['eatingOut'] }) {
  return (
    <Card title="Eating out" side="Food & Drink">
      {eating.empty ? (
        <p class="muted">{eating.empty}</p>
      ) : (
        <>
          <div class="insight-figure">
            <span class="big figure">{eating.count}</span> <span class="muted">{eating.times}</span>
            {eating.comparison && <span class={`comparison ${eating.comparison.tone}`}> {eating.comparison.text}</span>}
          </div>
          <p class="muted">{eating.detail}</p>
        </>
      )}
    </Card>
  );
}
