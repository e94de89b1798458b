import type { ScreenProps } from '../shell/screen';

// Until the whole Settings screen lands, its data panel offers the statement import.
export default function Settings({ onImportCsv }: ScreenProps) {
  return (
    <section class="screen placeholder" aria-labelledby="screen-title">
      <header class="screen-head">
        <h1 id="screen-title">Settings</h1>
      </header>
      <div class="card placeholder-card data-panel">
        <h2>Data</h2>
        <button type="button" class="button" onClick={onImportCsv}>
          Import
        </button>
      </div>
    </section>
  );
}
