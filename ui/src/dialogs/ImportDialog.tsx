// The statement import dialog: choose a file, see what the core read of it, map the columns it
// could not find, choose the account and profile, and import. Every figure and message comes from
// the core; the dialog keeps only what the user chose. A PDF is read on the host while the dialog
// asks how far it has got; it can be stopped.

import { useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import type { ImportChoice } from '../commands';
import type { ImportColumns, ImportCsv, ImportDone, ImportFile, ImportPreview, ImportReading, ImportWhole } from '../viewmodels';
import { Dialog } from './Dialog';
import { readAsBase64, readAsText } from './importFile';

const intro =
  'Pick a bank statement, as a PDF or a CSV from your internet banking, or a Oxbel backup. The file is read on this device and nothing is sent anywhere.';
const backupText =
  'Restoring it adds every transaction, account and record in the backup that this oxbel does not already have. Its settings, such as profiles and categories, replace the ones here. Nothing of yours is deleted.';
const accept = '.pdf,.csv,.ofx,.qfx,.qif,.json,application/pdf,text/csv,application/x-ofx,application/qif,application/json';
const newAccount = '+new';
const roles: { key: keyof ImportColumns; label: string }[] = [
  { key: 'date', label: 'Date *' },
  { key: 'description', label: 'Description *' },
  { key: 'amount', label: 'Amount' },
  { key: 'debit', label: 'Debit' },
  { key: 'credit', label: 'Credit' },
];

interface Props {
  onClose: () => void;
  /** Called after an import whose new rows the transfer review has pairs for. */
  onTransfersFound: (newIds: string[]) => void;
  onDone: (done: ImportDone) => void;
}

type Chosen = { kind: 'none' } | { kind: 'backup'; file: File } | ImportCsv | ImportWhole;

const isWhole = (chosen: Chosen): chosen is ImportWhole =>
  chosen.kind === 'pdf' || chosen.kind === 'ofx' || chosen.kind === 'qif';

/** How often the dialog asks how far a PDF has got. */
const progressEveryMs = 150;

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export default function ImportDialog({ onClose, onTransfersFound, onDone }: Props) {
  const [fileName, setFileName] = useState('');
  const [message, setMessage] = useState<string | null>(null);
  const [reading, setReading] = useState<number | null>(null);
  const [pdfReading, setPdfReading] = useState<ImportReading | null>(null);
  // Bumped by every new file and every stop, so an older file's progress loop ends.
  const readingRun = useRef(0);
  const [chosen, setChosen] = useState<Chosen>({ kind: 'none' });
  const [hasHeader, setHasHeader] = useState(false);
  const [columns, setColumns] = useState<ImportColumns | null>(null);
  const [account, setAccount] = useState('');
  const [accountName, setAccountName] = useState('');
  const [profile, setProfile] = useState('Personal');
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(
    () => () => {
      readingRun.current += 1;
      void invoke('import_close', {}).catch(() => undefined);
    },
    [],
  );

  const into = account === newAccount ? { newAccountName: accountName } : { account };
  const choice: ImportChoice | null = !account
    ? null
    : chosen.kind === 'csv' && columns
      ? { hasHeader, columns, profile, ...into }
      : isWhole(chosen)
        ? { profile, ...into }
        : null;
  const choiceKey = JSON.stringify(choice);

  useEffect(() => {
    if (!choice) return setPreview(null);
    let current = true;
    invoke('import_preview', choice).then(
      (shown) => current && setPreview(shown),
      (error: string) => current && setMessage(error),
    );
    return () => {
      current = false;
    };
  }, [choiceKey]);

  /** Asks how far the PDF has got until it is read, stopped, or replaced by another file. */
  async function followReading(run: number, first: ImportReading): Promise<ImportFile | null> {
    let read: ImportFile = first;
    while (read.kind === 'reading') {
      setPdfReading(read);
      await pause(progressEveryMs);
      if (readingRun.current !== run) return null;
      read = await invoke('import_progress', {});
      if (readingRun.current !== run) return null;
    }
    return read;
  }

  function show(read: ImportCsv | ImportWhole) {
    setChosen(read);
    if (read.kind === 'csv') {
      setMessage(read.message);
      setHasHeader(read.hasHeader);
      setColumns(read.columns);
    }
    setAccount(read.targets.accounts[0]?.id ?? newAccount);
    setProfile(read.targets.profiles[0] ?? 'Personal');
  }

  async function choose(file: File) {
    const run = ++readingRun.current;
    setFileName(file.name);
    setMessage(null);
    setChosen({ kind: 'none' });
    setColumns(null);
    setPreview(null);
    try {
      const refused = await invoke('import_check', { name: file.name, type: file.type, size: file.size });
      if (refused) return setMessage(refused);
      setReading(0);
      const bytes = await readAsBase64(file, setReading);
      setReading(null);
      const opened = await invoke('import_open', { name: file.name, type: file.type, bytes });
      const read = opened.kind === 'reading' ? await followReading(run, opened) : opened;
      if (!read || read.kind === 'reading') return;
      if (read.kind === 'backup') return setChosen({ kind: 'backup', file });
      show(read);
    } catch (error) {
      if (readingRun.current === run) setMessage(String(error));
    } finally {
      if (readingRun.current === run) {
        setReading(null);
        setPdfReading(null);
      }
    }
  }

  async function stopReading() {
    readingRun.current += 1;
    setPdfReading(null);
    setFileName('');
    await invoke('import_close', {}).catch(() => undefined);
  }

  async function restore(file: File) {
    setBusy(true);
    try {
      await invoke('owner_restore', { text: await readAsText(file) });
      onClose();
    } catch (error) {
      setMessage(String(error));
      setBusy(false);
    }
  }

  async function confirm() {
    if (!choice) return;
    setBusy(true);
    try {
      const done = await invoke('import_confirm', choice);
      onDone(done);
      onClose();
      if (done.transfersFound) onTransfersFound(done.newIds);
    } catch (error) {
      setMessage(String(error));
      setBusy(false);
    }
  }

  const box = preview?.preview;
  const canImport = !!box && box.fresh > 0 && !preview.accountProblem && !busy && !(account === newAccount && !accountName.trim());
  const actions = (
    <>
      {pdfReading ? (
        <button type="button" class="button" onClick={() => void stopReading()}>
          Stop reading
        </button>
      ) : chosen.kind === 'backup' ? (
        <button type="button" class="button primary" disabled={busy} onClick={() => restore(chosen.file)}>
          Restore backup
        </button>
      ) : (
        <button type="button" class="button primary" disabled={!canImport} onClick={confirm}>
          {canImport ? box.action : 'Import'}
        </button>
      )}
      <button type="button" class="button" onClick={onClose}>
        Cancel
      </button>
    </>
  );

  return (
    <Dialog title="Import" onClose={onClose} width={620} actions={actions}>
      <p>{intro}</p>
      {message && <p class="warn import-message">{message}</p>}
      <label class={pdfReading ? 'button file-button disabled' : 'button file-button'}>
        {pdfReading ? 'Reading the statement…' : fileName || 'Choose a file…'}
        <input
          type="file"
          accept={accept}
          hidden
          disabled={!!pdfReading}
          onChange={(event) => {
            const file = event.currentTarget.files?.[0];
            if (file) void choose(file);
          }}
        />
      </label>
      {reading !== null && <progress class="import-progress" max={1} value={reading} aria-label="Reading the file" />}
      {pdfReading && (
        <div class="import-reading">
          <progress
            class="import-progress"
            max={Math.max(pdfReading.pages, 1)}
            value={pdfReading.page}
            aria-label="Reading the statement"
          />
          <span class="import-reading-label">{pdfReading.label}</span>
        </div>
      )}
      {chosen.kind === 'backup' && (
        <>
          <p>
            <strong>A Oxbel backup</strong>
          </p>
          <p>{backupText}</p>
        </>
      )}
      {(isWhole(chosen) || (chosen.kind === 'csv' && columns)) && (
        <>
          <label>
            Import into account
            <select value={account} onChange={(e) => setAccount(e.currentTarget.value)}>
              {chosen.targets.accounts.map((a) => (
                <option key={a.id} value={a.id}>
                  {a.name}
                </option>
              ))}
              <option value={newAccount}>+ New account…</option>
            </select>
          </label>
          {account === newAccount && (
            <label>
              New account name
              <input
                type="text"
                placeholder="e.g. CBA Everyday"
                value={accountName}
                onInput={(e) => setAccountName(e.currentTarget.value)}
              />
            </label>
          )}
          <label>
            Profile
            <select value={profile} onChange={(e) => setProfile(e.currentTarget.value)}>
              {chosen.targets.profiles.map((p) => (
                <option key={p}>{p}</option>
              ))}
            </select>
          </label>
        </>
      )}
      {chosen.kind === 'csv' && columns && (
        <>
          <label class="checkbox">
            <input type="checkbox" checked={hasHeader} onChange={(e) => setHasHeader(e.currentTarget.checked)} />
            First row is a header
          </label>
          <h3>Columns</h3>
          <div class="import-columns">
            {roles.map((role) => (
              <label key={role.key}>
                {role.label}
                <select
                  name={role.key}
                  value={String(columns[role.key])}
                  onChange={(e) => setColumns({ ...columns, [role.key]: Number(e.currentTarget.value) })}
                >
                  {chosen.choices.map((c) => (
                    <option key={c.value} value={String(c.value)}>
                      {c.label}
                    </option>
                  ))}
                </select>
              </label>
            ))}
          </div>
        </>
      )}
      {preview?.report?.guessedNote && <p class="warn import-guessed">{preview.report.guessedNote}</p>}
      {box && <PreviewBox box={box} report={preview.report} />}
      {preview?.accountProblem && <p class="warn">{preview.accountProblem}</p>}
    </Dialog>
  );
}

function PreviewBox({ box, report }: { box: ImportPreview['preview']; report: ImportPreview['report'] }) {
  return (
    <div class="import-preview" aria-label="Preview">
      {report && (
        <div>
          Rows read <strong class="read-count">{report.read}</strong>
          {report.guessed > 0 && (
            <>
              {' '}
              · direction guessed <strong class="guessed-count">{report.guessed}</strong>
            </>
          )}
        </div>
      )}
      <div>
        To import <strong class="fresh-count">{box.fresh}</strong>
      </div>
      {box.duplicates > 0 && (
        <div>
          Already in Oxbel (skipped) <strong>{box.duplicates}</strong>
        </div>
      )}
      {box.unreadable > 0 && (
        <div class="warn">
          Unreadable rows <strong>{box.unreadable}</strong>
        </div>
      )}
      {box.dateRange && <div>Date range {box.dateRange}</div>}
      {report?.balanceCheck && (
        <div class={report.balanceCheck.addsUp ? 'balance-check' : 'balance-check warn'}>{report.balanceCheck.text}</div>
      )}
      <div>
        In $<span class="money-in">{box.in}</span> Out $<span class="money-out">{box.out}</span>
      </div>
      {box.first.length > 0 && (
        <div>
          First few
          {box.first.map((line, i) => (
            <div key={i} class="preview-row">
              <span>
                {line.date}
                {'  '}
                {line.description}
              </span>{' '}
              <span class={line.moneyIn ? 'money-in' : 'money-out'}>{line.amount}</span>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
