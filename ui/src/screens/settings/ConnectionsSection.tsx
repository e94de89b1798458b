// Settings › Connections: the bank feeds held in the ledger with their masked credentials, runs
// and resets, the "Add API connection" dialog and, apart, the retired connections, which can only
// be removed. A run goes on in the host; this section asks `feeds_state` until it ends, shows its
// toasts and opens the review of the rows it brought.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import type { ConnectionsView } from '../../viewmodels';
import { announceLedgerChange, useLedgerView } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';
import { ConfirmDialog } from '../../widgets/ConfirmDialog';
import { Field } from '../../widgets/Field';
import { ConnectBankDialog } from './ConnectBankDialog';
import { EditorDialog } from './EditorDialog';
import type { SectionProps } from './sections';
import './sections.css';

const readConnections = () => invoke('settings_connections_view', {});
const UP_LABEL = 'Up Bank';

function AddTokenDialog({ onSaved, onClose }: { onSaved: (view: ConnectionsView) => void; onClose: () => void }) {
  const [label, setLabel] = useState(UP_LABEL);
  const [token, setToken] = useState('');
  const [error, setError] = useState('');

  async function save() {
    try {
      const answer = await invoke('connection_add_token', { label, token });
      if ('error' in answer) setError(answer.error);
      else onSaved(answer);
    } catch (e) {
      setError(String(e));
    }
  }

  return (
    <EditorDialog
      title="Add API connection"
      width={440}
      saveLabel="Save connection"
      onSave={() => void save()}
      onClose={onClose}
      error={error}
      formClass="connection-form"
    >
      <Field label="Connection type">
        <select value="upbank">
          <option value="upbank">{UP_LABEL}</option>
        </select>
      </Field>
      <Field label="Display name">
        <input
          type="text"
          placeholder="e.g. My Up Bank"
          value={label}
          onInput={(e) => setLabel((e.target as HTMLInputElement).value)}
        />
      </Field>
      <Field label="API token">
        <input
          type="password"
          autocomplete="off"
          placeholder="up:yeah:…"
          value={token}
          onInput={(e) => setToken((e.target as HTMLInputElement).value)}
        />
      </Field>
    </EditorDialog>
  );
}

/**
 * Shows what the feed runs said since the last ask: their toasts, and the review of rows that came
 * in. Each is handed out once, so whoever asks must show both.
 */
async function showFeedsState() {
  const state = await invoke('feeds_state', {});
  state.toasts.forEach((text) => toast(text));
  if (state.review) window.dispatchEvent(new CustomEvent('oxbel:import-review', { detail: { key: state.review } }));
  return state;
}

export default function ConnectionsSection({ navCount }: SectionProps) {
  const { view, error, setView } = useLedgerView(readConnections, navCount);
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<{ id: string; text: string } | null>(null);
  const [connecting, setConnecting] = useState(false);
  const [range, setRange] = useState('new');
  const busy = view?.busy ?? false;

  // While a run goes on, ask how it is doing; when it ends, show what it said.
  useEffect(() => {
    if (!busy || connecting) return;
    const timer = setInterval(async () => {
      const state = await showFeedsState();
      if (!state.running) {
        setView(await readConnections());
        await announceLedgerChange();
      }
    }, 400);
    return () => clearInterval(timer);
  }, [busy, connecting]);

  async function act(action: () => Promise<ConnectionsView>) {
    try {
      setView(await action());
      await showFeedsState();
      await announceLedgerChange();
    } catch (e) {
      toast(String(e));
    }
  }

  async function askRemoval(id: string) {
    try {
      const { text } = await invoke('connection_remove_question', { id });
      setRemoving({ id, text });
    } catch (e) {
      toast(String(e));
    }
  }

  return (
    <div class="settings-section">
      <div class="card settings-card">
        <div class="settings-card-header">
          <h2>Connect a bank</h2>
          <span class="settings-card-actions">
            {view && view.feeds.some((feed) => feed.bankFeed) && (
              <>
                <select aria-label="What to sync" value={range} disabled={busy} onChange={(e) => setRange((e.target as HTMLSelectElement).value)}>
                  <option value="new">New since last sync</option>
                  <option value="all">Everything the bank will give</option>
                  <option value="fy">This financial year only</option>
                  <option value="today">From today onwards</option>
                </select>
                <button type="button" class="button small" disabled={busy} onClick={() => void act(() => invoke('feed_sync', { range }))}>
                  {view.running === 'sync' ? 'Syncing…' : 'Sync banks'}
                </button>
              </>
            )}
            <button type="button" class="button small primary" onClick={() => setConnecting(true)}>
              Connect a bank
            </button>
          </span>
        </div>
        <p class="muted">Transactions arrive from your bank through an accredited open-banking provider.</p>
      </div>

      <div class="card settings-card">
        <div class="settings-card-header">
          <h2>Bank feeds</h2>
          <span class="settings-card-actions">
            {view && view.feeds.length > 0 && (
              <button type="button" class="button small" disabled={busy} onClick={() => void act(() => invoke('connection_run', {}))}>
                Run now
              </button>
            )}
            <button type="button" class="button small primary" onClick={() => setAdding(true)}>
              Add a token
            </button>
          </span>
        </div>
        <p class="muted">Credentials you hold. Stored in this browser only, never in oxbel.json or an export.</p>
        {error && <p class="muted">{error}</p>}
        {view &&
          (view.feeds.length === 0 ? (
            <p>
              No feeds set up. Use <strong>Connect a bank</strong> above for a bank; an Up Bank token goes here.
            </p>
          ) : (
            <ul class="settings-list">
              {view.feeds.map((feed) => (
                <li key={feed.id}>
                  <span class="settings-list-text">
                    <strong>{feed.label}</strong>
                    <span class="muted">{feed.type}</span>
                    {feed.fields.map((field) => (
                      <span class="muted" key={field.label}>
                        {field.label}: {field.value}
                      </span>
                    ))}
                    <span class="muted">{feed.lastRun}</span>
                  </span>
                  <span class="settings-row-actions">
                    <button
                      type="button"
                      class="button small"
                      disabled={busy}
                      onClick={() => void act(() => invoke('connection_run', { id: feed.id }))}
                    >
                      {feed.running ? 'Working…' : 'Run'}
                    </button>
                    {!feed.bankFeed && (
                      <button
                        type="button"
                        class="button small"
                        title="Clear history, so the next run re-reads everything"
                        disabled={busy}
                        onClick={() => void act(() => invoke('connection_reset', { id: feed.id }))}
                      >
                        ↺ Reset
                      </button>
                    )}
                    <button
                      type="button"
                      class="button small danger"
                      aria-label="Remove connection"
                      title="Remove connection"
                      disabled={busy}
                      onClick={() => void askRemoval(feed.id)}
                    >
                      🗑
                    </button>
                  </span>
                </li>
              ))}
            </ul>
          ))}
      </div>

      {view && view.retired.length > 0 && (
        <div class="card settings-card">
          <h2>No longer supported</h2>
          <p class="muted">Oxbel no longer uses these. Nothing is sent to them.</p>
          {view.brokers && (
            <p>
              Oxbel cannot sync a brokerage. The Consumer Data Right covers bank transactions, not broker contract notes,
              so there was never anything behind these. The credentials were saved and never used.{' '}
              <strong>Remove them</strong>, and if the key still works anywhere else, revoke it at the broker too. Trades
              go in through Investments or a file import instead.
            </p>
          )}
          {view.labellers && (
            <p>
              Oxbel no longer includes AI categorisation. Categories come from its built-in merchant list and from you.{' '}
              <strong>Remove</strong> the saved connection, and if it holds an API key you no longer use, revoke that key
              with its provider too.
            </p>
          )}
          <ul class="settings-list">
            {view.retired.map((connection) => (
              <li key={connection.id}>
                <span class="settings-list-text">
                  <strong>{connection.label}</strong>
                  <span class="muted">{connection.detail}</span>
                </span>
                <button
                  type="button"
                  class="button small"
                  aria-label={`Remove ${connection.label}`}
                  onClick={() => void act(() => invoke('connection_remove', { id: connection.id }))}
                >
                  Remove
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}

      {adding && (
        <AddTokenDialog
          onClose={() => setAdding(false)}
          onSaved={(next) => {
            setView(next);
            setAdding(false);
            void announceLedgerChange();
          }}
        />
      )}
      {connecting && (
        <ConnectBankDialog
          onClose={() => setConnecting(false)}
          onConnected={() => {
            void readConnections().then(setView);
            void announceLedgerChange();
          }}
        />
      )}
      {removing && (
        <ConfirmDialog
          title="Remove connection"
          confirmLabel="Remove"
          message={removing.text}
          onCancel={() => setRemoving(null)}
          onConfirm={async () => {
            const id = removing.id;
            setRemoving(null);
            await act(() => invoke('connection_remove', { id }));
          }}
        />
      )}
    </div>
  );
}
