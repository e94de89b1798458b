// Settings › Privacy & legal: reporting a problem, what stays on this device, and the documents.
// Documents open through the host by id; the page never holds their addresses.

import { invoke } from '../../bridge';
import { useLedgerView } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';
import type { SectionProps } from './sections';
import './sections.css';

const readPrivacy = () => invoke('settings_privacy_view', {});

const open = (id: string) => invoke('open_document', { id }).catch((e) => toast(String(e)));

export default function PrivacySection({ navCount }: SectionProps) {
  const { view } = useLedgerView(readPrivacy, navCount);
  const privacyPolicy = view?.documents.find((d) => d.id === 'privacy');

  return (
    <div class="settings-section">
      <div class="card settings-card">
        <h2>Diagnostics &amp; privacy</h2>
        <p class="muted">Where your data lives and how to report a problem</p>
        <div class="settings-actions">
          <button
            type="button"
            class="button"
            onClick={() => invoke('report_problem', {}).then(toast, (e) => toast(String(e)))}
          >
            Report a problem
          </button>
        </div>
        <p>
          <strong>Stays on this device.</strong> Your transactions, budgets, receipts, reports and the oxbel file
          itself. Bank and API credentials are saved only in this app on this computer, are never included in exports,
          and never leave. Errors go to a local log, and “Report a problem” saves a copy to your Downloads folder that
          you choose whether to share.
        </p>
        <p>
          <strong>Encrypted before it leaves.</strong> If you turn on cloud sync, record contents are sealed on this
          device first. The server holds ciphertext and cannot read it, and neither can we.
        </p>
        <p>
          <strong>Only if you switch it on.</strong> A bank feed, an Up Bank token, the investment price refresh. Each
          is off by default, and the{' '}
          {privacyPolicy && (
            <button type="button" class="link-button" onClick={() => void open(privacyPolicy.id)}>
              {privacyPolicy.label}
            </button>
          )}{' '}
          says exactly what each one sends. There is no analytics and no telemetry in this app.
        </p>
      </div>

      <div class="card settings-card">
        <h2>Legal</h2>
        <p class="muted">The documents that govern using Oxbel</p>
        <div class="settings-actions">
          {view?.documents.map((document) => (
            <button key={document.id} type="button" class="button" onClick={() => void open(document.id)}>
              {document.label}
            </button>
          ))}
        </div>
        {view && (
          <>
            <p class="muted">{view.disclaimer}</p>
            <p>
              Oxbel is published by {view.publisher}. Questions, corrections, complaints, or to have your account and
              everything on our servers deleted:{' '}
              <a
                href={`mailto:${view.contact}`}
                onClick={(event) => {
                  event.preventDefault();
                  void open('contact');
                }}
              >
                {view.contact}
              </a>
              .
            </p>
          </>
        )}
      </div>
    </div>
  );
}
