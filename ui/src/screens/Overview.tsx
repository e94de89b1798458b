// The Overview: the month at a glance. Everything shown is the core's dashboard view model; the
// page keeps only view choices (chart type, category view, tree or cards) and the rows' orders.

import { useCallback, useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { announceLedgerChange, useLedgerView } from '../shell/ledgerChanges';
import type { ScreenProps } from '../shell/screen';
import type { DashboardView } from '../viewmodels';
import {
  AccountCard,
  CategoryCard,
  DepositCard,
  FlowCard,
  GoalCard,
  MetricCard,
  MonthlyCard,
  ProfileCard,
  ProfileTree,
  RecentCard,
  type Open,
} from './overview/cards';
import { DailyInsightCard } from './overview/DailyInsight';
import { usePref, writePref } from './overview/prefs';
import { QuickView, type QuickTarget } from './overview/QuickView';
import { Reorderable } from './overview/Reorderable';
import { TxModal } from './TxModal';
import './overview/overview.css';
import { TourButton } from '../guide/TourButton';

const PROFILE_VIEWS = ['tree', 'cards'] as const;
type Row = DashboardView['rows'][number];

const readDashboard = () => invoke('dashboard_view', {});

export default function Overview({ navigate, navCount, params }: ScreenProps) {
  const { view, error, refresh } = useLedgerView(readDashboard, navCount);
  // The shell's "new transaction" shortcut arrives as `new`.
  const [adding, setAdding] = useState(false);
  useEffect(() => {
    if (params?.new === true) setAdding(true);
  }, [navCount]);
  const closeEditor = useCallback(() => {
    setAdding(false);
    void announceLedgerChange();
  }, []);
  const editor = adding && <TxModal editId={null} onClose={closeEditor} />;
  const [profileView, setProfileView] = usePref('oxbel_profile_view', PROFILE_VIEWS, 'cards');
  const [quick, setQuick] = useState<QuickTarget | null>(null);
  const open: Open = (kind, key) => setQuick({ kind, key });

  if (!view) {
    return (
      <section class="screen overview">
        <p class="muted">{error || 'Loading…'}</p>
        {editor}
      </section>
    );
  }

  const treeOn = profileView === 'tree';
  const treeToggle = (
    <button
      type="button"
      class="button small"
      aria-pressed={treeOn}
      title={treeOn ? 'Show profile balances' : 'Show which accounts feed each profile'}
      onClick={() => setProfileView(treeOn ? 'cards' : 'tree')}
    >
      Tree
    </button>
  );

  const card = (row: Row, key: string) => {
    switch (row.name) {
      case 'metrics': {
        const m = view.metrics.find((x) => x.label === key);
        return m && <MetricCard metric={m} />;
      }
      case 'profiles': {
        const p = view.profiles.find((x) => x.name === key);
        return p && <ProfileCard profile={p} open={open} />;
      }
      case 'charts':
        if (key === 'category') return <CategoryCard breakdown={view.categories} />;
        if (key === 'goal') return <GoalCard goal={view.goal} />;
        return <MonthlyCard months={view.monthly} ticks={view.monthlyTicks} />;
      case 'accounts': {
        const a = view.accounts.everyday.find((x) => x.id === key);
        return a && <AccountCard account={a} open={open} />;
      }
      case 'trading': {
        const a = view.accounts.trading.find((x) => x.id === key);
        return a && <DepositCard account={a} open={open} />;
      }
    }
  };

  const row = (r: Row) => {
    if (r.name === 'profiles' && treeOn) {
      return (
        <ProfileTree
          key="tree"
          tree={view.profileTree}
          open={open}
          toggle={treeToggle}
          onPeriod={(period) => writePref('oxbel_map_period', period).then(refresh)}
        />
      );
    }
    return (
      <section key={r.name} class={`widget-row row-${r.name}`} data-tour={r.name}>
        {(r.title || r.name === 'profiles') && (
          <div class="row-head">
            {r.title && <h2>{r.title}</h2>}
            {r.name === 'profiles' && treeToggle}
          </div>
        )}
        <Reorderable name={`row_${r.name}`} order={r.order} enabled render={(key) => card(r, key)} class="row-cards" />
      </section>
    );
  };

  return (
    <section class="screen overview" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <h1 id="screen-title">Overview</h1>
          <p class="muted">{view.month}</p>
        </div>
        <div class="actions">
          <TourButton section="dashboard" />
          <button type="button" class="button primary" onClick={() => navigate('transactions', { new: true })}>
            Add transaction
          </button>
        </div>
      </header>
      <FlowCard flow={view.flow} />
      <DailyInsightCard navCount={navCount} more={() => navigate('insights')} />
      {view.rows.map(row)}
      <RecentCard rows={view.recent} seeAll={() => navigate('transactions')} />
      {quick && <QuickView target={quick} onClose={() => setQuick(null)} />}
      {editor}
    </section>
  );
}
