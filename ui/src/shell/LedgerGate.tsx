// Nothing of the application runs before the ledger has loaded: meanwhile the window says so, and
// when loading failed it explains that the data was left alone and shows the error.

import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';

type Load = { state: 'loading' } | { state: 'loaded' } | { state: 'failed'; error: string };

export function LedgerGate({ children }: { children: ComponentChildren }) {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  useEffect(() => {
    invoke('owner_state', {}).then(
      (owner) =>
        setLoad(
          owner.loadError !== null || !owner.hydrated
            ? { state: 'failed', error: owner.loadError ?? 'the ledger did not load' }
            : { state: 'loaded' },
        ),
      (error: string) => setLoad({ state: 'failed', error: String(error) }),
    );
  }, []);

  if (load.state === 'loaded') return <>{children}</>;
  if (load.state === 'loading') {
    return (
      <main class="boot">
        <p role="status">Opening your oxbel…</p>
      </main>
    );
  }
  return (
    <main class="crash">
      <div class="crash-box" role="alert">
        <h1>Oxbel could not be opened</h1>
        <p>
          Your data has not been touched. Oxbel stops rather than risk writing over it. The most recent daily backup is
          a plain JSON file in the app data folder (<code>backups/</code>), and can be restored with Import.
        </p>
        <p class="load-error">{load.error}</p>
      </div>
    </main>
  );
}
