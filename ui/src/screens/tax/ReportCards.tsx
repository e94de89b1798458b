// The report cards: each shows its filter tags and description, and opens its body ("View"), or
// saves its spreadsheet ("↓ CSV") or printable page ("↓ PDF") through the host.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import type { TaxFilterArgs } from '../../commands';
import { toast } from '../../shell/toast';
import type { TaxReportCard, TaxReportLine, TaxReportView, TaxView } from '../../viewmodels';

interface Props {
  reports: NonNullable<TaxView['reports']>;
  filters: TaxFilterArgs;
  /** The screen's view: a new one (a change of filters or of the ledger) reads open bodies again. */
  view: TaxView;
}

export function ReportCards({ reports, filters, view }: Props) {
  return (
    <div class="tax-reports">
      {reports.cards.map((card) => (
        <ReportCard key={card.id} card={card} tags={reports.tags} filters={filters} view={view} />
      ))}
    </div>
  );
}

interface CardProps {
  card: TaxReportCard;
  tags: string[];
  filters: TaxFilterArgs;
  view: TaxView;
}

function ReportCard({ card, tags, filters, view }: CardProps) {
  const [open, setOpen] = useState(false);
  const [body, setBody] = useState<TaxReportView | null>(null);
  useEffect(() => {
    if (!open) return;
    let current = true;
    invoke('tax_report', { ...filters, id: card.id }).then(
      (next) => current && setBody(next),
      (e) => current && toast(String(e)),
    );
    return () => {
      current = false;
    };
  }, [open, view]);
  const save = (format: 'csv' | 'html') =>
    invoke('tax_report_save', { ...filters, id: card.id, format }).then(toast, (e) => toast(String(e)));
  const bodyId = `tax-report-${card.id}`;
  return (
    <section class="card tax-report" aria-labelledby={`${bodyId}-title`}>
      <div class="tax-report-head">
        <h2 id={`${bodyId}-title`}>
          <span aria-hidden="true">{card.icon}</span> {card.title}
        </h2>
        <div class="tax-tags">
          {tags.map((tag, i) => (
            <span key={tag} class={i === 0 ? 'pill amber' : 'pill'}>
              {tag}
            </span>
          ))}
        </div>
      </div>
      <p class="muted">{card.description}</p>
      <div class="tax-report-buttons">
        <button type="button" class="button small" aria-expanded={open} aria-controls={bodyId} onClick={() => setOpen(!open)}>
          {open ? 'Hide' : 'View'}
        </button>
        <button type="button" class="button small" onClick={() => save('csv')}>
          ↓ CSV
        </button>
        <button type="button" class="button small" onClick={() => save('html')}>
          ↓ PDF
        </button>
      </div>
      {open && (
        <div class="tax-report-body" id={bodyId}>
          {body?.lines.map((line, i) => <Line key={i} line={line} />)}
        </div>
      )}
    </section>
  );
}

function Line({ line }: { line: TaxReportLine }) {
  if (line.kind === 'heading') return <h3 class="tax-heading">{line.label}</h3>;
  if (line.kind === 'note') return <p class="note">{line.label}</p>;
  return (
    <div class={`tax-line ${line.kind}`}>
      <span>
        {line.kind === 'field' ? <b class="tax-field-label">{line.label}</b> : line.label}
        {line.detail && <span class="muted">{line.kind === 'field' ? ` ${line.detail}` : line.detail}</span>}
        {line.tag && <span class={line.tagTone}>{line.tag}</span>}
      </span>
      <span class={line.amountTone}>{line.amount}</span>
    </div>
  );
}
