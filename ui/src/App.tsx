// The frame of the application: it asks the host for the storage figures and shows them, shows
// the host's toasts, and tells the host once it is up.

import { useEffect, useState } from 'preact/hooks';
import { invoke, onHostEvent } from './bridge';
import type { DbStats } from './commands';

type Load = { state: 'loading' } | { state: 'loaded'; stats: DbStats } | { state: 'failed'; error: string };

export function App() {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [toasts, setToasts] = useState<string[]>([]);

  useEffect(
    () =>
      onHostEvent((event) => {
        if (event.type === 'toast') setToasts((shown) => [...shown, event.data.text]);
      }),
    [],
  );

  useEffect(() => {
    invoke('db_stats', {})
      .then((text) => setLoad({ state: 'loaded', stats: JSON.parse(text) as DbStats }))
      .catch((error: string) => setLoad({ state: 'failed', error }))
      .finally(() => invoke('app_ready', {}).catch(() => undefined));
  }, []);

  return (
    <main class="frame">
      <h1>oxbel</h1>
      <Storage load={load} />
      <ul class="toasts" aria-live="polite">
        {toasts.map((text, i) => (
          <li key={i}>{text}</li>
        ))}
      </ul>
    </main>
  );
}

function Storage({ load }: { load: Load }) {
  if (load.state === 'loading') return <p class="muted">Loading…</p>;
  if (load.state === 'failed') return <p class="error" role="alert">{load.error}</p>;
  const { stats } = load;
  return (
    <dl class="storage" data-testid="storage">
      <dt>Records</dt>
      <dd data-testid="records">{stats.records}</dd>
      <dt>Deleted records</dt>
      <dd>{stats.tombstones}</dd>
      <dt>Database size</dt>
      <dd>{stats.bytes} bytes</dd>
      <dt>Database file</dt>
      <dd class="path">{stats.path}</dd>
    </dl>
  );
}
