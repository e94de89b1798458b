// Deleting an account or a name no account has: the core's message in a confirmation (with the
// keep choice when there are hand-entered rows to keep), then the deletion gate with the words
// of the choice made. Both close once the deletion is applied.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { announceLedgerChange } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';
import type { DeletionPromptView } from '../../viewmodels';
import { ConfirmDialog } from '../../widgets/ConfirmDialog';
import { DeletionGate } from '../../widgets/DeletionGate';

export type DeletionTarget = { accountId: string } | { name: string };

interface Props {
  target: DeletionTarget;
  /** Called once the deletion is applied (or asking is cancelled). */
  onDone: (deleted: boolean) => void;
}

export function AccountDeletion({ target, onDone }: Props) {
  const [prompt, setPrompt] = useState<DeletionPromptView | null>(null);
  const [keep, setKeep] = useState<boolean | null>(null);

  useEffect(() => {
    invoke('account_deletion_prompt', target).then(setPrompt, (e: string) => {
      toast(String(e));
      onDone(false);
    });
  }, []);

  if (!prompt) return null;
  if (keep === null)
    return (
      <ConfirmDialog
        message={prompt.message}
        title={prompt.title ?? undefined}
        confirmLabel={prompt.keepChoice ? 'Delete them too' : undefined}
        alternativeLabel={prompt.keepChoice ? 'Keep transactions' : undefined}
        onAlternative={prompt.keepChoice ? () => setKeep(true) : undefined}
        onConfirm={() => setKeep(false)}
        onCancel={() => onDone(false)}
      />
    );

  async function apply() {
    try {
      const done = await invoke('account_delete', { ...target, keep: !!keep });
      if (done.toast) toast(done.toast);
      await announceLedgerChange();
      onDone(true);
    } catch (e) {
      toast(String(e));
    }
  }

  return (
    <DeletionGate
      title={prompt.gateTitle}
      summary={keep ? prompt.keepSummary ?? prompt.deleteSummary : prompt.deleteSummary}
      actionWord={prompt.actionWord}
      onConfirm={apply}
      onCancel={() => onDone(false)}
    />
  );
}
