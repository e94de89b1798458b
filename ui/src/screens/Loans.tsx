// Loans: what is still owed on each loan, its schedule and what paying extra would do, with the
// "Work it out" calculator below. Every figure and text comes from the core (loans_view).

import { TourButton } from '../guide/TourButton';
import { useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { useLedgerView } from '../shell/ledgerChanges';
import { toast } from '../shell/toast';
import type { ScreenProps } from '../shell/screen';
import type { LoanFormValues, LoansView } from '../viewmodels';
import { Calculator } from './loans/Calculator';
import { LoanCard } from './loans/LoanCard';
import { LoanForm } from './loans/LoanForm';
import { useFitText } from './loans/fitText';
import './overview/overview.css';
import './transactions/transactions.css';
import './loans/loans.css';

const readLoans = () => invoke('loans_view', {});

export default function Loans({ navCount }: ScreenProps) {
  const { view, error, setView } = useLedgerView(readLoans, navCount);
  // The loan being edited: "" for a new one, null while the form is closed.
  const [editing, setEditing] = useState<string | null>(null);

  const save = async (form: LoanFormValues) => {
    try {
      setView(await invoke('loan_save', { form }));
      return true;
    } catch (e) {
      toast(String(e));
      return false;
    }
  };
  const remove = (id: string) => invoke('loan_delete', { id }).then(setView, (e) => toast(String(e)));

  return (
    <section class="screen loans" aria-labelledby="screen-title">
      {view ? (
        <>
          <header class="screen-head">
            <div>
              <h1 id="screen-title">{view.title}</h1>
              <p class="muted">{view.subtitle}</p>
            </div>
            <div class="actions">
              <TourButton section="loans" />
              <button type="button" class="button primary" onClick={() => setEditing('')}>
                {view.addLabel}
              </button>
            </div>
          </header>
          <Figures view={view} />
          {view.empty ? (
            <section class="card loans-empty">
              <h2>{view.empty.title}</h2>
              <p class="muted">{view.empty.text}</p>
            </section>
          ) : (
            view.loans.map((loan) => (
              <LoanCard key={loan.id} loan={loan} labels={view.labels} onEdit={() => setEditing(loan.id)} onDelete={() => remove(loan.id)} />
            ))
          )}
          <Calculator first={view.calculator} />
          {editing !== null && <LoanForm id={editing} onSave={save} onClose={() => setEditing(null)} />}
        </>
      ) : (
        <p class="muted">{error || 'Loading…'}</p>
      )}
    </section>
  );
}

function Figures({ view }: { view: LoansView }) {
  const box = useRef<HTMLDivElement>(null);
  useFitText(box, view.figures);
  if (view.figures.length === 0) return null;
  return (
    <div class="row-cards loan-figures" ref={box}>
      {view.figures.map((f) => (
        <section key={f.label} class="card metric">
          <div class="label">{f.label}</div>
          <div class={`figure fit ${f.tone}`}>{f.value}</div>
          <div class="sub">{f.note}</div>
        </section>
      ))}
    </div>
  );
}
