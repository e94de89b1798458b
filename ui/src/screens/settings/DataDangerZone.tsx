// The Data section's danger zone: deleting every manual account, and clearing this device. Both
// ask first and then pass the deletion gate; neither can be undone.

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { announceLedgerChange, useLedgerView } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';
import { ConfirmDialog } from '../../widgets/ConfirmDialog';
import { DeletionGate } from '../../widgets/DeletionGate';
import type { SectionProps } from './sections';

const readManual = () => invoke('manual_accounts_view', {});

type Step = 'confirm-manual' | 'gate-manual' | 'gate-clear' | null;

const clearSummary =
  'Every transaction, account, holding and loan on this device goes, with every receipt image and daily backup. Anything you have synced stays in your account; anything you have not is gone for good.';

export function DataDangerZone({ navCount = 0 }: Partial<SectionProps>) {
  const { view } = useLedgerView(readManual, navCount);
  const [step, setStep] = useState<Step>(null);

  async function run(command: 'manual_accounts_delete' | 'device_data_clear') {
    try {
      const done = await invoke(command, {});
      if (done.toast) toast(done.toast);
      await announceLedgerChange();
      setStep(null);
    } catch (e) {
      toast(String(e));
    }
  }

  const startManual = () => (view && view.count > 0 ? setStep('confirm-manual') : toast('No manual accounts to delete.'));

  return (
    <div class="card danger-zone">
      <div class="danger-row">
        <button type="button" class="button danger" onClick={startManual}>
          Delete all manual accounts
        </button>
        <span class="muted">{view?.beside ?? ''}</span>
      </div>
      <div class="danger-row">
        <button type="button" class="button danger" onClick={() => setStep('gate-clear')}>
          Clear device data
        </button>
        <span class="muted">Empties Oxbel on this device and removes its receipt images and backups.</span>
      </div>
      {step === 'confirm-manual' && view && (
        <ConfirmDialog
          title="Delete all manual accounts?"
          confirmLabel={view.confirmLabel}
          message={view.confirmMessage ?? ''}
          onConfirm={() => setStep('gate-manual')}
          onCancel={() => setStep(null)}
        />
      )}
      {step === 'gate-manual' && view && (
        <DeletionGate title="Delete all manual accounts" summary={view.gateSummary ?? ''} actionWord="Delete" onConfirm={() => run('manual_accounts_delete')} onCancel={() => setStep(null)} />
      )}
      {step === 'gate-clear' && (
        <DeletionGate title="Clear device data" summary={clearSummary} actionWord="Delete" onConfirm={() => run('device_data_clear')} onCancel={() => setStep(null)} />
      )}
    </div>
  );
}

export default DataDangerZone;
