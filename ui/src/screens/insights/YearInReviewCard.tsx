// The Insights card "Your year, wrapped": it reads its own text from the core (`year_review_card`),
// shows nothing when there is no year to tell, and opens the year in review; the review's
// "Download summary" opens the export dialog on the year-summary report over that year.

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { LazyDialog } from '../../shell/LazyDialog';
import { useLedgerView } from '../../shell/ledgerChanges';

const readCard = () => invoke('year_review_card', {});
const loadReview = () => import('../../dialogs/YearReview');
const loadExport = () => import('../../dialogs/ExportDialog');

interface Props {
  /** The screen's navigation count, so the card reads the ledger again on every visit. */
  navCount?: number;
}

export function YearInReviewCard({ navCount = 0 }: Props) {
  const { view } = useLedgerView(readCard, navCount);
  const [open, setOpen] = useState(false);
  const [span, setSpan] = useState<{ from: string; to: string } | null>(null);
  if (!view) return null;
  return (
    <article class="card year-card" aria-labelledby="year-card-title">
      <h2 id="year-card-title">{view.title}</h2>
      <p class="muted">{view.line}</p>
      <button type="button" class="button primary" onClick={() => setOpen(true)}>
        {view.open}
      </button>
      {open && (
        <LazyDialog
          load={loadReview}
          props={{ onClose: () => setOpen(false), onDownload: (from: string, to: string) => setSpan({ from, to }) }}
        />
      )}
      {span && (
        <LazyDialog
          load={loadExport}
          props={{ from: span.from, to: span.to, report: 'year', onClose: () => setSpan(null) }}
        />
      )}
    </article>
  );
}
