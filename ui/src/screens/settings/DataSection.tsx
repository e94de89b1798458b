import DataDangerZone from './DataDangerZone';
import type { SectionProps } from './sections';

// Being built: replaced by the section's own controls.
export default function DataSection({ onImportCsv, navCount }: SectionProps) {
  return (
    <div class="settings-section">
      <div class="card">
        <button type="button" class="button" onClick={onImportCsv}>
          Import
        </button>
      </div>
      <DataDangerZone navCount={navCount} />
    </div>
  );
}
