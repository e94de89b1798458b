// The transactions screen: every transaction, newest first, in month cards, with search, six
// filters, totals that follow them, one open detail row and the editor. The core filters, sums
// and pages; the screen draws one page and keeps only what is being typed.

import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { DeckHost } from '../shell/DeckHost';
import { announceLedgerChange, stepHistory, useLedgerChanges } from '../shell/ledgerChanges';
import type { NavParams, ScreenProps } from '../shell/screen';
import { isMac } from '../shell/shortcuts';
import { toast } from '../shell/toast';
import type { TransactionsView, TxFilters } from '../viewmodels';
import { Field } from '../widgets/Field';
import { Select } from '../widgets/Select';
import { ReceiptViewer } from '../widgets/receipt';
import { TxModal } from './TxModal';
import { TxRows } from './transactions/TxRows';
import './transactions/transactions.css';
import { TourButton } from '../guide/TourButton';

type Changes = Partial<TxFilters> & { filtersOpen?: boolean };

const filterNames: [keyof Omit<TxFilters, 'search'>, string][] = [
  ['fy', 'Financial year'],
  ['month', 'Month'],
  ['account', 'Account'],
  ['category', 'Category'],
  ['profile', 'Profile'],
  ['type', 'Type'],
];
const navKeys = ['profile', 'fy', 'account', 'category', 'type', 'month', 'search'] as const;

function changesFrom(params: NavParams): Changes {
  const changes: Changes = {};
  for (const key of navKeys) if (typeof params?.[key] === 'string') changes[key] = params[key] as string;
  return changes;
}

function reviewFrom(params: NavParams): string {
  const review = params?.receiptReview as { period?: unknown } | undefined;
  return typeof review?.period === 'string' ? review.period : '';
}

export function AddTransactionButton({ onAdd }: { onAdd: () => void }) {
  return (
    <span class="add-tx">
      <button type="button" class="button primary small" data-tour="add-transaction" onClick={onAdd}>
        + Add transaction
      </button>
      <kbd class="key-hint">{isMac() ? '⌘ + Enter' : 'Ctrl + Enter'}</kbd>
    </span>
  );
}

export default function Transactions({ params, navCount, navigate }: ScreenProps) {
  const [view, setView] = useState<TransactionsView | null>(null);
  const [error, setError] = useState('');
  const [search, setSearch] = useState('');
  const [review, setReview] = useState('');
  const [offset, setOffset] = useState(0);
  const [openId, setOpenId] = useState<string | null>(null);
  const [editor, setEditor] = useState<{ id: string | null } | null>(null);
  const [viewing, setViewing] = useState<string | null>(null);
  const [deck, setDeck] = useState(false);
  const searchTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const current = useRef({ review, offset, editorOpen: false });
  current.current = { review, offset, editorOpen: editor !== null };

  const load = useCallback(async (changes?: Changes, at?: { review?: string; offset?: number }) => {
    const r = at?.review ?? current.current.review;
    const o = at?.offset ?? current.current.offset;
    try {
      const next = await invoke('transactions_view', { changes, review: r, offset: o, limit: 100 });
      setView(next);
      setError('');
      if (changes?.search === undefined && changes !== undefined) setSearch(next.filters.search);
      return next;
    } catch (e) {
      setError(String(e));
      return null;
    }
  }, []);

  useEffect(() => {
    const nextReview = reviewFrom(params);
    setReview(nextReview);
    setOffset(0);
    load(changesFrom(params), { review: nextReview, offset: 0 }).then((v) => v && setSearch(v.filters.search));
    if (params?.new === true && !current.current.editorOpen) setEditor({ id: null });
  }, [navCount]);

  useLedgerChanges(load);

  const change = (changes: Changes) => {
    setOffset(0);
    load(changes, { offset: 0 });
  };
  const onSearch = (text: string) => {
    setSearch(text);
    clearTimeout(searchTimer.current);
    searchTimer.current = setTimeout(() => change({ search: text }), 200);
  };
  const list = useRef<HTMLDivElement>(null);
  const page = async (to: number) => {
    setOffset(to);
    if (await load(undefined, { offset: to })) list.current?.scrollIntoView({ block: 'start' });
  };
  // Resolves once the list has redrawn, so a confirmation closing after it finds its row gone.
  const remove = async (id: string, from: 'row' | 'detail') => {
    try {
      const done = await invoke('transaction_delete', { id });
      if (from === 'row' && done.toast) toast(done.toast);
      if (openId === id) setOpenId(null);
    } catch (e) {
      toast(String(e));
    }
    await announceLedgerChange();
  };
  const cycleDate = async () => {
    await invoke('date_format_next', {});
    load();
  };
  const closeDeck = useCallback(() => {
    setDeck(false);
    void announceLedgerChange();
  }, []);
  const closeEditor = useCallback(() => {
    setEditor(null);
    void announceLedgerChange();
  }, []);

  return (
    <section class="screen transactions" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <h1 id="screen-title">Transactions</h1>
          <p class="muted subtitle">{view?.subtitle ?? ''}</p>
        </div>
        <div class="head-actions">
          <TourButton section="transactions" />
          <button type="button" class="button small" disabled={!view?.canUndo} onClick={() => stepHistory('undo')}>
            Undo
          </button>
          <button type="button" class="button small" disabled={!view?.canRedo} onClick={() => stepHistory('redo')}>
            Redo
          </button>
          <AddTransactionButton onAdd={() => setEditor({ id: null })} />
        </div>
      </header>
      {!view ? (
        <p class="muted">{error || 'Loading…'}</p>
      ) : (
        <>
          {view.banner && (
            <div class="card tx-banner">
              <span>
                <strong>{view.banner.merchants}</strong> to categorise {view.banner.rows}
              </span>
              <button type="button" class="button primary small" onClick={() => setDeck(true)}>
                Categorise
              </button>
            </div>
          )}
          {view.review && (
            <div class="card tx-review-strip">
              <span>{view.review}</span>
              <button
                type="button"
                class="button small"
                onClick={() => {
                  setReview('');
                  load(undefined, { review: '', offset: 0 });
                }}
              >
                Clear receipt review
              </button>
            </div>
          )}
          <div class="tx-toolbar">
            <input
              type="search"
              data-tour="tx-search"
              placeholder="Search..."
              aria-label="Search descriptions"
              value={search}
              onInput={(e) => onSearch(e.currentTarget.value)}
            />
            <button type="button" class="button" aria-expanded={view.filtersOpen} onClick={() => change({ filtersOpen: !view.filtersOpen })}>
              Filters
              {view.badge > 0 && <span class="badge">{view.badge}</span>}
            </button>
          </div>
          {view.filtersOpen && (
            <div class="tx-filters">
              {filterNames.map(
                ([key, label]) =>
                  (key !== 'month' || view.options.month.length > 0) && (
                    <Field key={key} label={label}>
                      <Select label={label} name={key} value={view.filters[key]} options={view.options[key]} onChange={(e) => change({ [key]: e.target.value })} />
                    </Field>
                  ),
              )}
            </div>
          )}
          <div class="card tx-totals" data-tour="tx-totals">
            <span class="caption">{view.totals.caption}</span>
            <span>
              In <strong class="tone-in">{view.totals.in}</strong>
            </span>
            <span>
              Out <strong class="tone-out">{view.totals.out}</strong>
            </span>
            <span>
              Net <strong class={view.totals.netNegative ? 'tone-out' : 'tone-in'}>{view.totals.net}</strong>
            </span>
          </div>
          <div ref={list} class="tx-list">
            <TxRows
              view={view}
              openId={openId}
              onToggle={(id) => setOpenId((open) => (open === id ? null : id))}
              onEdit={(id) => setEditor({ id })}
              onDelete={remove}
              onCycleDate={cycleDate}
              onProfile={(id, profile) => invoke('transaction_set_profile', { id, profile }).then(announceLedgerChange, (e) => toast(String(e)))}
              onAllTime={() => change({ fy: '' })}
              onViewReceipt={setViewing}
            />
          </div>
          {(view.page.previous !== null || view.page.next !== null) && (
            <nav class="tx-pages" aria-label="Pages">
              <button type="button" class="button small" disabled={view.page.previous === null} onClick={() => page(view.page.previous ?? 0)}>
                Newer
              </button>
              <span class="muted">{view.page.label}</span>
              <button type="button" class="button small" disabled={view.page.next === null} onClick={() => page(view.page.next ?? 0)}>
                Older
              </button>
            </nav>
          )}
        </>
      )}
      {editor && <TxModal editId={editor.id} onClose={closeEditor} />}
      {viewing && <ReceiptViewer id={viewing} onClose={() => setViewing(null)} />}
      {deck && <DeckHost request="category-deck" onClose={closeDeck} navigate={navigate} />}
    </section>
  );
}
