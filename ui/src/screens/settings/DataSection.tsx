// Settings › Data: import, the full backup saved and restored, the daily backups, the backup status
// and the store's figures. Every line and every refusal comes from the core.

import { useRef, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { ExportButton } from '../../dialogs/ExportButton';
import { readAsText } from '../../dialogs/importFile';
import { announceLedgerChange, useLedgerView } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';
import { ConfirmDialog } from '../../widgets/ConfirmDialog';
import DataDangerZone from './DataDangerZone';
import type { SectionProps } from './sections';
import './sections.css';

const readData = () => invoke('settings_data_view', {});
const restoredText = 'Backup restored.';

export default function DataSection({ onImportCsv, navCount }: SectionProps) {
  const { view, error } = useLedgerView(readData, navCount);
  const [busy, setBusy] = useState(false);
  const [daily, setDaily] = useState<{ date: string; label: string } | null>(null);
  const chooser = useRef<HTMLInputElement>(null);

  async function run(action: () => Promise<unknown>, done?: string) {
    setBusy(true);
    try {
      const said = await action();
      toast(done ?? String(said));
      await announceLedgerChange();
    } catch (e) {
      toast(String(e));
    } finally {
      setBusy(false);
    }
  }

  const restoreFile = (file: File) =>
    run(async () => invoke('owner_restore', { text: await readAsText(file) }), restoredText);

  return (
    <div class="settings-section">
      <div class="card settings-card">
        <div class="settings-actions">
          <ExportButton />
          <button type="button" class="button" onClick={onImportCsv}>
            Import
          </button>
          <button type="button" class="button" disabled={busy} onClick={() => run(() => invoke('owner_export', {}))}>
            Save a full backup
          </button>
          <button type="button" class="button" disabled={busy} onClick={() => chooser.current?.click()}>
            Restore a backup…
          </button>
          <input
            ref={chooser}
            type="file"
            accept=".json,application/json"
            hidden
            aria-label="Backup file to restore"
            onChange={(event) => {
              const input = event.currentTarget;
              const file = input.files?.[0];
              input.value = '';
              if (file) void restoreFile(file);
            }}
          />
        </div>
        <p class="muted">
          Import takes a bank statement (a PDF or a CSV from your internet banking) or a Oxbel backup. A backup is one
          file with everything in your oxbel. You only need one to move to another device or to keep a copy somewhere
          safe.
        </p>
        {view && (
          <p class={`backup-status ${view.status.tone}`} data-testid="backup-status">
            {view.status.text}
          </p>
        )}
        {error && <p class="muted">{error}</p>}
      </div>

      {view && view.backups.length > 0 && (
        <div class="card settings-card">
          <h2>Daily backups</h2>
          <p class="muted">Oxbel keeps one backup a day on this device, the last 14 days.</p>
          <ul class="settings-list">
            {view.backups.map((backup) => (
              <li key={backup.date}>
                <span>{backup.label}</span>
                <button
                  type="button"
                  class="button small"
                  disabled={busy}
                  aria-label={`Restore the backup of ${backup.label}`}
                  onClick={() => setDaily(backup)}
                >
                  Restore
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}

      <DataDangerZone />

      {view?.stats && (
        <div class="settings-stats muted" data-testid="store-stats">
          <p>{view.stats.line}</p>
          <p class="settings-path">{view.stats.path}</p>
        </div>
      )}

      {daily && (
        <ConfirmDialog
          title="Restore backup"
          confirmLabel="Restore"
          message={`Restore the backup of ${daily.label}? It adds every transaction, account and record in it that this oxbel does not already have. Its settings, such as profiles and categories, replace the ones here. Nothing of yours is deleted.`}
          onCancel={() => setDaily(null)}
          onConfirm={async () => {
            const chosen = daily;
            setDaily(null);
            await run(() => invoke('backup_restore_daily', { date: chosen.date }), restoredText);
          }}
        />
      )}
    </div>
  );
}
