// The export dialog: choose a format and a report, the span and the filters, and save the file.
// Every default, count, message and label comes from the core (`export_dialog`); the dialog keeps
// only what the user typed and chose.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import type { ExportForm } from '../commands';
import { reportError } from '../shell/errors';
import { toast } from '../shell/toast';
import type { ExportView } from '../viewmodels';
import { Dialog } from './Dialog';
import './export.css';

export interface ExportDialogProps {
  onClose: () => void;
  /** YYYY-MM-DD: the span to start with (the year in review passes its year). */
  from?: string;
  to?: string;
  format?: string;
  report?: string;
}

interface DateFieldProps {
  label: string;
  value: string;
  invalid: boolean;
  onInput: (text: string) => void;
}

function DateField({ label, value, invalid, onInput }: DateFieldProps) {
  return (
    <label>
      {label}
      <input
        class="input"
        inputMode="numeric"
        placeholder="dd/mm/yyyy"
        maxLength={10}
        aria-invalid={invalid}
        value={value}
        onInput={(e) => onInput(e.currentTarget.value)}
      />
    </label>
  );
}

export default function ExportDialog({ onClose, from, to, format, report }: ExportDialogProps) {
  const [form, setForm] = useState<ExportForm>({
    initialFrom: from,
    initialTo: to,
    format: format ?? 'csv',
    report: report ?? 'transactions',
  });
  const [view, setView] = useState<ExportView | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [panel, setPanel] = useState(false);

  useEffect(() => {
    let current = true;
    invoke('export_dialog', form).then(
      (shown) => current && setView(shown),
      (failure: string) => current && setError(failure),
    );
    return () => {
      current = false;
    };
  }, [JSON.stringify(form)]);

  const set = (change: Partial<ExportForm>) => setForm((f) => ({ ...f, ...change }));
  const choose = (change: Partial<ExportForm>) => {
    setError(null);
    set(change);
  };

  async function run() {
    if (!view) return;
    if (view.format === 'backup') {
      setBusy(true);
      try {
        toast(await invoke('owner_export', {}));
        onClose();
      } catch (failure) {
        setError(String(failure));
      } finally {
        setBusy(false);
      }
      return;
    }
    if (view.problem) return setError(view.problem);
    setBusy(true);
    try {
      const saved = await invoke('export_save', { ...form, from: view.from, to: view.to });
      if (saved.error) {
        reportError(saved.error.source, saved.error.message, null);
        setError(saved.error.message);
        return;
      }
      if (saved.toast) toast(saved.toast);
      onClose();
    } finally {
      setBusy(false);
    }
  }

  if (!view) return null;
  const backup = view.format === 'backup';
  const chosen = form.categories ?? null;
  const names = view.categories.map((c) => c.name);
  const toggle = (name: string) => {
    const start = chosen ?? names;
    const next = start.includes(name) ? start.filter((n) => n !== name) : [...start, name];
    choose({ categories: next.length === names.length ? null : next });
  };
  const formatHint = view.choices.formats.find((f) => f.id === view.format)?.hint;
  const reportHint = view.choices.reports.find((r) => r.id === view.report)?.hint;

  return (
    <Dialog
      title="Export"
      onClose={onClose}
      width={560}
      actions={
        <>
          <button type="button" class="button primary" disabled={busy || !view.canExport} onClick={run}>
            {busy ? 'Exporting…' : view.primary}
          </button>
          <button type="button" class="button" onClick={onClose}>
            Cancel
          </button>
        </>
      }
    >
      <div class="export-form">
        <p class="field-label">What to export</p>
        <div class="switch" role="group" aria-label="What to export">
          {view.choices.formats.map((f) => (
            <button key={f.id} type="button" aria-pressed={f.id === view.format} onClick={() => choose({ format: f.id })}>
              {f.label} <span class="muted">{f.extension}</span>
            </button>
          ))}
        </div>
        <p class="muted">{formatHint}</p>
        <fieldset disabled={backup} class="export-filters">
          <p class="field-label">Report</p>
          <div class="switch" role="group" aria-label="Report">
            {view.choices.reports.map((r) => (
              <button key={r.id} type="button" aria-pressed={r.id === view.report} onClick={() => choose({ report: r.id })}>
                {r.label}
              </button>
            ))}
          </div>
          <p class="muted">{reportHint}</p>
          <div class="export-dates">
            <DateField label="From" value={view.from} invalid={view.fromInvalid} onInput={(from) => set({ from })} />
            <DateField label="To" value={view.to} invalid={view.toInvalid} onInput={(to) => set({ to })} />
          </div>
          <div class="export-presets">
            {view.presets.map((p) => (
              <button key={p.label} type="button" class="button small" onClick={() => set({ from: p.from, to: p.to })}>
                {p.label}
              </button>
            ))}
          </div>
          <label>
            Profile
            <select class="input" value={form.profile ?? ''} onChange={(e) => set({ profile: e.currentTarget.value || undefined })}>
              <option value="">All profiles</option>
              {view.choices.profiles.map((p) => (
                <option key={p} value={p}>
                  {p}
                </option>
              ))}
            </select>
          </label>
          <label>
            Account
            <select class="input" value={form.account ?? ''} onChange={(e) => set({ account: e.currentTarget.value || undefined })}>
              <option value="">All accounts</option>
              {view.choices.accounts.map((a) => (
                <option key={a.id} value={a.id}>
                  {a.name}
                </option>
              ))}
            </select>
          </label>
          <button type="button" class="button" aria-expanded={panel} onClick={() => setPanel(!panel)}>
            {view.categoryToggle}
          </button>
          {panel && (
            <div class="export-categories">
              <button type="button" class="button small" onClick={() => choose({ categories: null })}>
                All
              </button>
              <button type="button" class="button small" onClick={() => choose({ categories: [] })}>
                None
              </button>
              {view.categories.map((c) => (
                <label key={c.name} class={c.count === 0 ? 'muted' : undefined}>
                  <input type="checkbox" checked={chosen === null || chosen.includes(c.name)} onChange={() => toggle(c.name)} />
                  {c.emoji ? `${c.emoji} ${c.name}` : c.name} <span class="muted">{c.count}</span>
                </label>
              ))}
            </div>
          )}
        </fieldset>
        <p class="export-count">{view.countLine}</p>
        {error && (
          <p class="error-banner" role="alert">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
