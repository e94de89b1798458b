// One loan's card: what is owed, how far along it is, its figures, what paying extra saves, and
// its schedule on demand (with the whole schedule as a CSV file).

import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { toast } from '../../shell/toast';
import { Clipped } from '../../widgets/Clipped';
import type { LoanCard as Card, LoanScheduleRow, LoanScheduleView, LoansView } from '../../viewmodels';
import { Runs } from './Runs';

interface Props {
  loan: Card;
  labels: LoansView['labels'];
  onEdit: () => void;
  onDelete: () => void;
}

export function LoanCard({ loan, labels, onEdit, onDelete }: Props) {
  const [shown, setShown] = useState(false);
  const [schedule, setSchedule] = useState<LoanScheduleView | null>(null);
  // Read afresh whenever the card's figures change while the schedule is open.
  useEffect(() => {
    if (!shown) return setSchedule(null);
    invoke('loan_schedule', { id: loan.id }).then(setSchedule, (e) => toast(String(e)));
  }, [shown, loan]);
  const toggle = () => setShown(!shown);
  const download = () => invoke('loan_schedule_save', { id: loan.id }).then(toast, (e) => toast(String(e)));
  const titleId = `loan-${loan.id}-title`;
  const actions = (
    <div class="loan-actions">
      {loan.clears && (
        <button type="button" class="button" aria-expanded={shown} onClick={toggle}>
          {shown ? labels.hideSchedule : labels.schedule}
        </button>
      )}
      {loan.clears && (
        <button type="button" class="button" onClick={download}>
          {labels.csv}
        </button>
      )}
      <button type="button" class="button" onClick={onEdit}>
        {labels.edit}
      </button>
      <button type="button" class="button danger" onClick={onDelete}>
        {labels.delete}
      </button>
    </div>
  );

  const head = (amount: ComponentChildren) => (
    <div class="loan-head">
      <div class="loan-name">
        <h2 id={titleId}>
          <Clipped text={loan.title} />
        </h2>
        <p class="muted">{loan.subtitle}</p>
      </div>
      {amount}
    </div>
  );

  if (!loan.clears)
    return (
      <section class="card loan-card" aria-labelledby={titleId} data-loan={loan.id}>
        {head(<div class="figure red">{loan.principal}</div>)}
        <p class="loan-note">{loan.reason}</p>
        {actions}
      </section>
    );

  const progress = loan.progress ?? 0;
  return (
    <section class="card loan-card" aria-labelledby={titleId} data-loan={loan.id}>
      {head(
        <div class="loan-owing">
          <div class="figure">{loan.balance}</div>
          <div class="muted">{labels.stillOwing}</div>
        </div>,
      )}
      <div class="track" role="progressbar" aria-label={loan.repaid} aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(progress * 100)}>
        <span class="fill" style={{ width: `${progress * 100}%` }} />
      </div>
      <div class="loan-progress">
        <span>{loan.repaid}</span>
        <span>{loan.toGo}</span>
      </div>
      <dl class="loan-stats">
        {loan.figures?.map((f) => (
          <div key={f.label} title={f.tooltip || undefined}>
            <dt>{f.label}</dt>
            <dd>{f.value}</dd>
          </div>
        ))}
      </dl>
      {loan.reason && <p class="loan-note muted">{loan.reason}</p>}
      {loan.saving && (
        <p class="loan-note">
          <Runs runs={loan.saving} />
        </p>
      )}
      {actions}
      {shown && schedule && <Schedule view={schedule} />}
    </section>
  );
}

function Row({ row }: { row: LoanScheduleRow }) {
  return (
    <tr>
      <td>{row.n}</td>
      <td>{row.payment}</td>
      <td class="red">{row.interest}</td>
      <td class="green">{row.principal}</td>
      <td>{row.balance}</td>
    </tr>
  );
}

function Schedule({ view }: { view: LoanScheduleView }) {
  return (
    <table class="loan-schedule">
      <thead>
        <tr>
          {view.columns.map((c) => (
            <th key={c} scope="col">
              {c}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {view.head.map((row) => (
          <Row key={row.n} row={row} />
        ))}
        {view.gap && (
          <tr class="gap">
            <td colSpan={view.columns.length}>{view.gap}</td>
          </tr>
        )}
        {view.tail.map((row) => (
          <Row key={row.n} row={row} />
        ))}
      </tbody>
    </table>
  );
}
