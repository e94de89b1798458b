// Opens the import review whenever the window hears `importReviewEvent` (the Inbox's notice, a
// manual bank sync), loading the dialog on first use; after it applies, the toast, the changed
// ledger and, when the new rows have pairs for it, the transfer review.

import { useCallback, useEffect, useState } from 'preact/hooks';
import { importReviewEvent, type ImportReviewDetail } from '../dialogs/importReviewEvent';
import type { ImportReviewDone } from '../viewmodels';
import { announceLedgerChange } from './ledgerChanges';
import { LazyDialog } from './LazyDialog';
import { toast } from './toast';

const loadImportReview = () => import('../dialogs/ImportReview');

export function ImportReviewHost({ onTransfersFound }: { onTransfersFound: (newIds: string[]) => void }) {
  const [reviewKey, setReviewKey] = useState<string | null>(null);
  useEffect(() => {
    const open = (event: Event) => {
      const key = (event as CustomEvent<ImportReviewDetail>).detail?.key;
      if (typeof key === 'string' && key) setReviewKey(key);
    };
    window.addEventListener(importReviewEvent, open);
    return () => window.removeEventListener(importReviewEvent, open);
  }, []);
  const onClose = useCallback(() => setReviewKey(null), []);
  const onDone = useCallback(
    (done: ImportReviewDone) => {
      toast(done.toast);
      void announceLedgerChange();
      if (done.transfersFound) onTransfersFound(done.newIds);
    },
    [onTransfersFound],
  );
  if (!reviewKey) return null;
  return <LazyDialog key={reviewKey} load={loadImportReview} props={{ reviewKey, onClose, onDone }} />;
}
