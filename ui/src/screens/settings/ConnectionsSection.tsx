// Settings › Connections: the bank feeds held in the ledger and, apart, the retired connections,
// which can only be removed. Running feeds and adding tokens come with the feeds themselves.

import { invoke } from '../../bridge';
import { announceLedgerChange, useLedgerView } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';
import type { SectionProps } from './sections';
import './sections.css';

const readConnections = () => invoke('settings_connections_view', {});

export default function ConnectionsSection({ navCount }: SectionProps) {
  const { view, error, setView } = useLedgerView(readConnections, navCount);

  async function remove(id: string) {
    try {
      setView(await invoke('connection_remove', { id }));
      await announceLedgerChange();
    } catch (e) {
      toast(String(e));
    }
  }

  return (
    <div class="settings-section">
      <div class="card settings-card">
        <h2>Bank feeds</h2>
        <p class="muted">Credentials you hold. Stored in this browser only, never in oxbel.json or an export.</p>
        <p class="muted">Bank feeds are not set up in this version of Oxbel yet, so there is nothing to run or add here.</p>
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
                  </span>
                  <span class="muted">{feed.lastRun}</span>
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
                  onClick={() => void remove(connection.id)}
                >
                  Remove
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
