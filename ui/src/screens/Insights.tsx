// Insights: one window of the ledger read as sentences, safe to spend, and the recurring cards.
// The core computes every figure and text; this screen keeps nothing of its own (the window and
// the Day/Week choice are device preferences the core reads).

import { YearInReviewCard } from './insights/YearInReviewCard';
import { TourButton } from '../guide/TourButton';
import { useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { DeckHost } from '../shell/DeckHost';
import { announceLedgerChange, useLedgerView } from '../shell/ledgerChanges';
import type { ScreenProps } from '../shell/screen';
import { toast } from '../shell/toast';
import type { InsightsView } from '../viewmodels';
import {
  ComingUpCard,
  EatingOutCard,
  IncomeCard,
  KindCard,
  MerchantsCard,
  QuestionCard,
  RegularCard,
  RisesCard,
  SafeCard,
  SortCard,
  TaxCard,
  UnreceiptedCard,
} from './insights/cards';
import { PeriodPicker, PeriodSelects, type Choose } from './insights/PeriodPicker';
import './insights/insights.css';

const readInsights = () => invoke('insights_view', {});

export default function Insights({ navigate, navCount }: ScreenProps) {
  const { view, error, refresh, setView } = useLedgerView(readInsights, navCount);
  const [deck, setDeck] = useState(false);

  const shown = (change: Promise<InsightsView>, announce: boolean) =>
    change.then(
      (next) => {
        setView(next);
        if (announce) void announceLedgerChange();
      },
      (e) => toast(String(e)),
    );
  const choose: Choose = (choice, value) => shown(invoke('insights_period', { choice, value }), false);
  const decide = (key: string, kind: string) => shown(invoke('recurring_decide', { key, kind }), true);
  const answer = (key: string, lapse: string) => shown(invoke('recurring_answer', { key, lapse }), true);

  if (!view) {
    return (
      <section class="screen insights">
        <p class="muted">{error || 'Loading…'}</p>
      </section>
    );
  }
  const r = view.recurring;
  const showMerchant = (label: string, month: string) => navigate('transactions', { search: label, fy: '', month });
  const reviewReceipts = () =>
    navigate('transactions', {
      type: 'expense',
      fy: '',
      month: '',
      account: '',
      category: '',
      profile: '',
      search: '',
      receiptReview: { period: view.period.key },
    });

  return (
    <section class="screen insights" aria-labelledby="screen-title">
      <header class="screen-head">
        <div class="insights-title">
          <h1 id="screen-title">Insights</h1>
          <PeriodPicker period={view.period} choose={choose} />
        </div>
        <div class="actions">
          <TourButton section="insights" />
          <PeriodSelects period={view.period} choose={choose} />
        </div>
      </header>
      <YearInReviewCard navCount={navCount} />
      <div class="insight-grid">
        {view.tax && <TaxCard tax={view.tax} onAssign={() => setDeck(true)} />}
        {view.safe && <SafeCard safe={view.safe} period={view.spendPeriod} onPeriod={refresh} />}
        {view.empty && (
          <section class="card insight-card">
            <h2>{view.empty.title}</h2>
            <p class="muted">{view.empty.text}</p>
          </section>
        )}
        {r.sort && <SortCard sort={r.sort} decide={decide} />}
        {r.question && <QuestionCard question={r.question} answer={answer} />}
        <IncomeCard income={view.income} />
        <MerchantsCard merchants={view.merchants} show={showMerchant} />
        {r.rises && <RisesCard rises={r.rises} />}
        {view.unreceipted && <UnreceiptedCard card={view.unreceipted} review={reviewReceipts} />}
        {r.comingUp && <ComingUpCard card={r.comingUp} />}
        <KindCard title="Subscriptions" card={r.subscriptions} />
        <KindCard title="Bills" card={r.bills} />
        {r.regular && <RegularCard card={r.regular} />}
        <EatingOutCard eating={view.eatingOut} />
      </div>
      <p class="muted small insights-footer">{view.footer}</p>
      {deck && (
        <DeckHost
          request="profile-triage"
          navigate={navigate}
          onClose={() => {
            setDeck(false);
            void announceLedgerChange();
          }}
        />
      )}
    </section>
  );
}
