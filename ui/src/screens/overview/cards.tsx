// The Overview's cards, drawn from the dashboard view model as it comes; nothing here computes.

import type { DashboardView } from '../../viewmodels';
import { Clipped } from '../../widgets/Clipped';
import { CategoryRing, MonthlyChart } from './charts';
import { usePref } from './prefs';

export type Open = (kind: 'profile' | 'account', key: string) => void;

export function FlowCard({ flow }: { flow: DashboardView['flow'] }) {
  return (
    <section class="card flow-card" data-tour="money-flow">
      <h2>Money flow this month</h2>
      <div class="flow-bar">
        {flow.segments.map((s) => (
          <span key={s.kind} class={`flow-seg ${s.kind}`} style={{ width: `${s.width}%` }} data-tip={s.tooltip || undefined} />
        ))}
      </div>
      <div class="flow-legend">
        <span class="pill earnt">{flow.earnt}</span>
        {flow.legend.map((l) => (
          <span key={l.label} class="legend-item">
            <i class={`dot ${l.label.toLowerCase()}`} />
            {l.label} <b>{l.amount}</b>
          </span>
        ))}
        {flow.overspent && <span class="red">{flow.overspent}</span>}
      </div>
    </section>
  );
}

export function MetricCard({ metric }: { metric: DashboardView['metrics'][number] }) {
  return (
    <div class="card metric">
      <div class="label">{metric.label}</div>
      <div class={`value figure ${metric.tone}`}>{metric.value}</div>
      <div class="sub">{metric.sub}</div>
    </div>
  );
}

export function ProfileCard({ profile, open }: { profile: DashboardView['profiles'][number]; open: Open }) {
  return (
    <button type="button" class="card profile-card" onClick={() => open('profile', profile.name)}>
      <div class="name">
        <i class="dot" style={{ background: profile.color }} />
        {profile.name}
      </div>
      <div class={`value figure${profile.negative ? ' red' : ''}`}>{profile.balance}</div>
      <div class="sub">{profile.sub}</div>
    </button>
  );
}

const PERIODS = [
  ['month', 'Month'],
  ['fy', 'FY'],
  ['all', 'All'],
] as const;

export function ProfileTree(props: {
  tree: DashboardView['profileTree'];
  open: Open;
  toggle: preact.ComponentChildren;
  onPeriod: (period: 'month' | 'fy' | 'all') => void;
}) {
  const { tree, open } = props;
  return (
    <section class="card profile-tree" data-tour="flow-map">
      <div class="tree-head">
        <h2>Profiles</h2>
        {props.toggle}
      </div>
      <p class="muted">Each profile and the accounts it uses · an account shared by two profiles appears under both</p>
      <div class="switch" role="group" aria-label="Period">
        {PERIODS.map(([id, label]) => (
          <button key={id} type="button" aria-pressed={tree.period === id} onClick={() => props.onPeriod(id)}>
            {label}
          </button>
        ))}
      </div>
      {tree.branches.map((b) => (
        <div key={b.profile} class="branch">
          <button type="button" class="branch-head" onClick={() => open('profile', b.profile)}>
            <span>
              <i class="dot" style={{ background: b.color }} />
              {b.profile}
            </span>
            <b class={b.negative ? 'red' : ''}>{b.net}</b>
            <span class="muted">{b.kept}</span>
          </button>
          <div class="links">
            {b.links.map((l) => (
              <button
                key={l.accountId || l.accountName}
                type="button"
                class="link-card"
                disabled={!l.accountId}
                onClick={() => l.accountId && open('account', l.accountId)}
              >
                <span class="tag">{l.tag}</span>
                <Clipped text={l.accountName} />
                <b class={l.negative ? 'red' : ''}>{l.net}</b>
                <span class="muted">{l.flow}</span>
              </button>
            ))}
          </div>
        </div>
      ))}
      {tree.note && <p class="muted">{tree.note}</p>}
    </section>
  );
}

const CATEGORY_VIEWS = ['chart', 'list'] as const;

export function CategoryCard({ breakdown }: { breakdown: DashboardView['categories'] }) {
  const [view, setView] = usePref('oxbel_cat_view', CATEGORY_VIEWS, 'chart');
  const top = breakdown.categories.slice(0, 6);
  return (
    <section class="card chart-card category-card">
      <div class="card-head">
        <div>
          <h2>Spending by category</h2>
          <span class="muted">Monthly</span>
        </div>
        <div class="switch" role="group" aria-label="Category view">
          <button type="button" aria-pressed={view === 'chart'} title="Ring: the shape of the month" onClick={() => setView('chart')}>
            ◔
          </button>
          <button type="button" aria-pressed={view === 'list'} title="List: what cost the most" onClick={() => setView('list')}>
            ☰
          </button>
        </div>
      </div>
      {breakdown.empty ? (
        <p class="muted empty">{breakdown.empty}</p>
      ) : view === 'chart' ? (
        <div class="ring-row">
          <CategoryRing categories={top} />
          <ul class="cat-legend">
            {top.map((c) => (
              <li key={c.name}>
                <i class="swatch" style={{ background: c.color }} />
                <Clipped text={`${c.emoji} ${c.name}`.trim()} />
                <b>{c.amount}</b>
              </li>
            ))}
          </ul>
        </div>
      ) : (
        <ul class="cat-list">
          {breakdown.categories.map((c) => (
            <li key={c.name}>
              <i class="swatch" style={{ background: c.color }} />
              <Clipped text={`${c.emoji} ${c.name}`.trim()} />
              <b>{c.amount}</b>
              <span class="muted">{c.share}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function GoalCard({ goal }: { goal: DashboardView['goal'] }) {
  return (
    <section class="card chart-card goal-card">
      <div class="card-head">
        <h2>Invest &amp; save goal</h2>
        <span class="muted">{goal.shares}</span>
      </div>
      <p class="muted">{goal.basis}</p>
      {goal.bars.map((b) => (
        <div key={b.label} class="goal-bar">
          <div class="goal-line">
            <span>{b.label}</span>
            <span class="muted">{b.figures}</span>
            <b>
              {b.progress}
              {b.complete && ' ✓'}
            </b>
          </div>
          <div class="track">
            <span class={`fill ${b.label.toLowerCase()}${b.complete ? ' complete' : ''}`} style={{ width: b.progress }} />
          </div>
        </div>
      ))}
      {goal.note && <p class="goal-note">{goal.note}</p>}
    </section>
  );
}

const CHART_TYPES = ['bar', 'line'] as const;

export function MonthlyCard({ months, ticks }: { months: DashboardView['monthly']; ticks: DashboardView['monthlyTicks'] }) {
  const [type, setType] = usePref('oxbel_flow_chart', CHART_TYPES, 'bar');
  return (
    <section class="card chart-card monthly-card">
      <div class="card-head">
        <h2>Monthly overview</h2>
        <div class="switch" role="group" aria-label="Chart type">
          <button type="button" aria-pressed={type === 'bar'} onClick={() => setType('bar')}>
            Bars
          </button>
          <button type="button" aria-pressed={type === 'line'} onClick={() => setType('line')}>
            Line
          </button>
        </div>
      </div>
      <MonthlyChart months={months} ticks={ticks} type={type} />
    </section>
  );
}

export function AccountCard({ account, open }: { account: DashboardView['accounts']['everyday'][number]; open: Open }) {
  const style = account.style === 'credit' ? undefined : { background: account.fill, color: account.ink };
  return (
    <button type="button" class={`bank-card ${account.style}`} style={style} onClick={() => open('account', account.id)}>
      <div class="bank-top">
        <span class="tag">{account.tag}</span>
        <span class="kind">{account.kind}</span>
      </div>
      <Clipped class="name" text={account.name} />
      <div class="value figure">{account.balance}</div>
      <div class={`sub ${account.subTone}`}>{account.sub}</div>
    </button>
  );
}

export function DepositCard({ account, open }: { account: DashboardView['accounts']['trading'][number]; open: Open }) {
  return (
    <button type="button" class="card deposit-card" onClick={() => open('account', account.id)}>
      <span class="tag" style={{ borderColor: account.color, background: `color-mix(in srgb, ${account.color} 16%, transparent)` }}>
        {account.tag}
      </span>
      <Clipped class="name" text={account.name} />
      <div class={`value figure${account.negative ? ' red' : ''}`}>{account.balance}</div>
      <div class="sub">deposited</div>
    </button>
  );
}

export function RecentCard({ rows, seeAll }: { rows: DashboardView['recent']; seeAll: () => void }) {
  return (
    <section class="card recent-card">
      <div class="card-head">
        <h2>Recent transactions</h2>
        <button type="button" class="button" onClick={seeAll}>
          See all
        </button>
      </div>
      <table class="recent">
        <thead>
          <tr>
            <th>Date</th>
            <th>Description</th>
            <th class="extra">Account</th>
            <th class="extra">Category</th>
            <th class="extra">Profile</th>
            <th class="amount">Amount</th>
          </tr>
        </thead>
        <tbody>
          {rows.length === 0 ? (
            <tr>
              <td colSpan={6} class="muted">
                No transactions yet.
              </td>
            </tr>
          ) : (
            rows.map((r) => (
              <tr key={r.id}>
                <td>
                  <span class="wide">{r.dateLong}</span>
                  <span class="narrow">{r.dateShort}</span>
                </td>
                <td>
                  <div class="recent-line">
                    <Clipped text={r.description} />
                    {r.deductible && <span class="pill deductible">deductible</span>}
                  </div>
                  {r.notes && <Clipped class="muted notes" text={r.notes} />}
                </td>
                <td class="extra">
                  <Clipped text={r.account} />
                </td>
                <td class="extra">{r.category && <span class="pill" title={r.category}>{r.category}</span>}</td>
                <td class="extra">
                  <span class={`pill profile${r.profileColor ? '' : ' unassigned'}`} title={r.profile} style={{ borderColor: r.profileColor || undefined }}>
                    {r.profileColor && <i class="dot" style={{ background: r.profileColor }} />}
                    {r.profile}
                  </span>
                </td>
                <td class={`amount ${r.tone}`}>{r.amount}</td>
              </tr>
            ))
          )}
        </tbody>
      </table>
    </section>
  );
}
