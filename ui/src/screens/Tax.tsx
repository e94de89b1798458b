// Tax: the estimate for one financial year and its seven reports, or, while any of the year's
// income or expenses lacks a profile, the gate that assigns them first. The core computes every
// figure and text; this screen keeps only the chosen filters.

import { useState } from 'preact/hooks';
import { invoke } from '../bridge';
import type { TaxFilterArgs } from '../commands';
import { DeckHost } from '../shell/DeckHost';
import { announceLedgerChange, useLedgerView } from '../shell/ledgerChanges';
import type { ScreenProps } from '../shell/screen';
import { toast } from '../shell/toast';
import { Field } from '../widgets/Field';
import { Select } from '../widgets/Select';
import type { TaxView } from '../viewmodels';
import { EstimateCard } from './tax/EstimateCard';
import { TaxGate } from './tax/TaxGate';
import { ReportCards } from './tax/ReportCards';
import './tax/tax.css';
import { TourButton } from '../guide/TourButton';

export default function Tax({ navigate, navCount }: ScreenProps) {
  const [filters, setFilters] = useState<Required<TaxFilterArgs>>({ year: '', month: '', profile: '' });
  const { view, error, setView } = useLedgerView(() => invoke('tax_view', filters), navCount);
  const [deck, setDeck] = useState(false);

  const choose = (next: Partial<TaxFilterArgs>) => {
    const chosen = { ...filters, ...next };
    setFilters(chosen);
    invoke('tax_view', chosen).then(setView, (e) => toast(String(e)));
  };
  const assign = (profile: string, id?: string) =>
    invoke('tax_assign', { ...filters, profile, ...(id ? { id } : {}) }).then(
      (next) => {
        setView(next);
        void announceLedgerChange();
      },
      (e) => toast(String(e)),
    );

  return (
    <section class="screen tax" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <h1 id="screen-title">Tax</h1>
          {view && <p class="muted">{view.subtitle}</p>}
        </div>
        <TourButton section="reports" />
      </header>
      {view ? (
        <>
          <Filters view={view} locked={!!view.gate} onChoose={choose} />
          {view.gate ? (
            <TaxGate gate={view.gate} profiles={view.profiles} onAssign={assign} onDeck={() => setDeck(true)} />
          ) : (
            <>
              {view.card && <EstimateCard card={view.card} />}
              <p class="note tax-disclaimer">{view.disclaimer}</p>
              {view.reports && <ReportCards reports={view.reports} filters={filters} view={view} />}
            </>
          )}
        </>
      ) : (
        <p class="muted">{error || 'Loading…'}</p>
      )}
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

interface FiltersProps {
  view: TaxView;
  locked: boolean;
  onChoose: (next: Partial<TaxFilterArgs>) => void;
}

/** The financial year (a new year clears the month); the month and profile once the year is open. */
function Filters({ view, locked, onChoose }: FiltersProps) {
  return (
    <div class="tax-filters">
      <Field label="Financial year">
        <Select label="Financial year" value={view.year} options={view.years} onChange={(e) => onChoose({ year: e.target.value, month: '' })} />
      </Field>
      {!locked && (
        <>
          <Field label="Month">
            <Select
              label="Month"
              value={view.month}
              options={[{ value: '', label: 'All months' }, ...view.months]}
              onChange={(e) => onChoose({ month: e.target.value })}
            />
          </Field>
          <Field label="Profile">
            <Select
              label="Profile"
              value={view.profile}
              options={[{ value: '', label: 'All profiles' }, ...view.profiles.map((p) => ({ value: p, label: p }))]}
              onChange={(e) => onChoose({ profile: e.target.value })}
            />
          </Field>
        </>
      )}
    </div>
  );
}
