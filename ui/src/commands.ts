// The commands of the host's table, with their arguments and results: one typed `invoke` for all.

import type { SettingsView } from './viewmodels';
import type { SetupCardValues, SetupCheckView, SetupView, TourPlacement, TourView } from './viewmodels';
import type {
  AccountCardView,
  AppearanceSectionView,
  ConnectionsView,
  DataSectionView,
  PasswordRuleView,
  PrivacySectionView,
} from './viewmodels';
import type { CategoriesSectionView, MerchantsSectionView, ProfilesSectionView } from './viewmodels';
import type { AccountEditorView, AccountsSectionView, DeletionPromptView, ManualAccountsView } from './viewmodels';
import type { ExportSaved, ExportView, YearReviewCard, YearReviewView } from './viewmodels';
import type { Appearance, CapsView, DashboardView, OwnerState, OwnerStep, QuickView, ShellState } from './viewmodels';
import type { DateFormatView, EditorView, SaveResult, TransactionsView, TxDetailView, TxFilters, TxFormValues } from './viewmodels';
import type { TaxReportId, TaxReportView, TaxView } from './viewmodels';
import type { ReinstallQuestion, UpdateState, WhatsNew } from './viewmodels';
import type { ImportReviewDone, ImportReviewView, InboxView, NoticeView } from './viewmodels';
import type { DailyInsightsView, InsightsView } from './viewmodels';
import type { CalculatorValues, CalculatorView, LoanFormValues, LoanFormView, LoanScheduleView, LoansView, TextRun } from './viewmodels';
import type { InvestmentsView, SalePreview, TradesPreview } from './viewmodels';
import type { ReceiptsView, ReceiptViewerView } from './viewmodels';
import type {
  CategoryDeckView,
  ImportColumns,
  ImportDone,
  ImportFile,
  ImportPreview,
  TransferReviewView,
  TriageView,
} from './viewmodels';

/** A device preference key ("oxbel_theme", "oxbel_date_format", ...). */
export type PrefKey = `oxbel_${string}`;

type None = Record<string, never>;

/** The tax screen's filters: a year's start ("2024"), a month (YYYY-MM) and a profile; "" or
 * absent for the current year, all months, all profiles. */
export interface TaxFilterArgs {
  year?: string;
  month?: string;
  profile?: string;
}

/** Number fields are sent as typed; the core reads them and calls a blank none. */
export interface SaleArgs {
  holding: string;
  date: string;
  units: string;
  price: string;
  fees: string;
}
export interface DividendArgs {
  franked: string;
  unfranked: string;
  rate: number;
  /** Absent while the credit fills itself. */
  credit?: string;
}
export interface HoldingArgs {
  id?: string;
  ticker: string;
  name: string;
  account: string;
  taxTreatment: 'cgt' | 'income';
  manualPrice: string;
  units: string;
  price: string;
  date: string;
  fees: string;
}
export interface ActionArgs {
  holding: string;
  kind: 'split' | 'returnOfCapital' | 'costBaseAdjustment';
  date: string;
  ratio?: string;
  perUnit?: string;
  amount?: string;
  fy?: number;
  notes: string;
}
export interface SavingsArgs {
  id?: string;
  name: string;
  rate: string;
  balance: string;
  target: string;
  targetDate: string;
}

export interface Commands {
  db_is_empty: { args: None; result: boolean };
  /** JSON text of every record row and every setting. */
  db_read: { args: None; result: string };
  /** `patch`: JSON text of a Patch. */
  db_write: { args: { patch: string }; result: null };
  /** JSON text of {path, bytes, records, tombstones}. */
  db_stats: { args: None; result: string };
  flush_db: { args: None; result: null };
  save_backup: { args: { content: string; date: string }; result: string };
  save_receipt: { args: { id: string; data: string }; result: string };
  read_receipt: { args: { name: string }; result: string };
  delete_receipt: { args: { name: string }; result: null };
  purge_receipts: { args: None; result: null };
  /** The Receipts screen; the stored filters are sent and come back reset when stale. */
  receipts_view: { args: { account: string; profile: string; openMonths: string[] }; result: ReceiptsView };
  receipt_viewer: { args: { id: string }; result: ReceiptViewerView };
  /** A row's image (by id) or a stored reference's; src null when neither this device nor the cloud has
   * it; `fetching` while the host brings it down from the cloud (ask again). */
  receipt_image: { args: { id: string } | { reference: string }; result: { src: string | null; fetching?: boolean } };
  /** The row keeps no receipt; its image is put on the orphan list. No undo entry. */
  receipt_remove: { args: { id: string }; result: null };
  /** A picked image file's bytes (base64) shrunk to a JPEG data URL. */
  receipt_prepare: { args: { data: string }; result: string };
  /** Saves the row's image as "receipt-<id>.jpg" for the user. */
  receipt_save: { args: { id: string }; result: { toast: string } };
  log_error: { args: { entry: string }; result: null };
  export_error_log: { args: None; result: string };
  save_file: { args: { content: string; filename: string }; result: string };
  share_file: { args: { path: string; mime: string; title: string }; result: never };
  install_stamp: { args: None; result: string | null };
  greet: { args: { name: string }; result: string };
  pref_get: { args: { key: PrefKey; default?: string | null }; result: string | null };
  /** A null value removes the key. Never fails for want of a disk. */
  pref_set: { args: { key: PrefKey; value: string | null }; result: null };
  /** Tells the host the page is up and has talked to it. */
  app_ready: { args: None; result: null };
  /** The first call loads the ledger. */
  owner_state: { args: None; result: OwnerState };
  owner_undo: { args: None; result: OwnerStep };
  owner_redo: { args: None; result: OwnerStep };
  /** Writes the full backup to the export folder; answers the toast text. */
  owner_export: { args: None; result: string };
  /** Restores a full backup from its text; a refusal is the error, worded for a toast. */
  owner_restore: { args: { text: string }; result: OwnerState };
  app_version: { args: None; result: string };
  shell_state: { args: None; result: ShellState };
  /** Writes one entry to the error log; the core builds it (time, version, cuts). */
  report_error: { args: { source: string; message: string | null; stack: string | null }; result: null };
  /** Reads the stored look, stores it back in its current form, and answers it. */
  apply_stored_appearance: { args: None; result: Appearance };
  set_theme: { args: { theme: 'light' | 'dark' }; result: Appearance };
  set_style: { args: { style: string }; result: Appearance };
  set_accent: { args: { accent: string }; result: Appearance };
  /** Stores a custom accent from a hue picked as any number. */
  set_accent_hue: { args: { hue: number }; result: Appearance };
  /** The Overview for today (the host's day); opening a later month carries last month's goal shortfall. */
  dashboard_view: { args: None; result: DashboardView };
  insights_view: { args: None; result: InsightsView };
  /** A quick entry's key, or the year or month select's new value; stores the window. */
  insights_period: { args: { choice: 'key' | 'year' | 'month'; value: string }; result: InsightsView };
  /** Sorts a recurring movement; one undo step. */
  recurring_decide: { args: { key: string; kind: string }; result: InsightsView };
  /** Answers whether a stopped payment still runs; one undo step. */
  recurring_answer: { args: { key: string; lapse: string }; result: InsightsView };
  daily_insights: { args: None; result: DailyInsightsView };
  dashboard_quick_view: { args: { kind: 'profile' | 'account'; key: string; year?: number }; result: QuickView };
  budget_caps_view: { args: None; result: CapsView };
  /** `limit` as typed; fails with the reason when it is refused. */
  budget_cap_set: { args: { category: string; limit: string; period: string }; result: CapsView };
  budget_cap_remove: { args: { category: string }; result: CapsView };
  tax_view: { args: TaxFilterArgs; result: TaxView };
  invest_view: { args: None; result: InvestmentsView };
  invest_sale_preview: { args: SaleArgs; result: SalePreview };
  invest_sell: { args: SaleArgs & { notes: string }; result: InvestmentsView };
  invest_dividend_preview: { args: DividendArgs; result: { credit: number; assessable: string } };
  invest_dividend: { args: DividendArgs & { holding: string; date: string; reinvested: boolean; units: string; price: string }; result: InvestmentsView };
  invest_holding_save: { args: HoldingArgs; result: InvestmentsView };
  invest_holding_delete: { args: { id: string }; result: InvestmentsView };
  invest_action: { args: ActionArgs; result: { view: InvestmentsView; notice: string | null } };
  invest_trades_preview: { args: { text: string; account: string }; result: TradesPreview };
  invest_trades_confirm: { args: { text: string; account: string }; result: { view: InvestmentsView; toast: string } };
  invest_prices: { args: { account: string }; result: InvestmentsView };
  invest_goals: { args: { which: 'invest' | 'save'; value: number }; result: InvestmentsView };
  invest_override: { args: { which: 'portfolio' | 'savings'; value: string }; result: InvestmentsView };
  savings_save: { args: SavingsArgs; result: InvestmentsView };
  savings_delete: { args: { id: string }; result: InvestmentsView };
  pledge_save: { args: { goal: string; amount: string; from: string; due: string }; result: InvestmentsView };
  pledge_delete: { args: { id: string }; result: InvestmentsView };
  /** Refused with the gate's title while the year is locked. */
  tax_report: { args: TaxFilterArgs & { id: TaxReportId }; result: TaxReportView };
  /** Saves the report's CSV or printable page; answers the saved message, or fails with "Export failed: …". */
  /** `calculator`: the calculator's typed fields and tab, kept while the screen is open. */
  loans_view: { args: { calculator?: Partial<CalculatorValues> & { tab?: string } }; result: LoansView };
  loan_schedule: { args: { id: string }; result: LoanScheduleView };
  /** The whole schedule as CSV, saved for the user; answers the toast. */
  loan_schedule_save: { args: { id: string }; result: string };
  loan_form: { args: { id?: string }; result: LoanFormView };
  loan_preview: { args: { form: LoanFormValues }; result: TextRun[] | null };
  loan_save: { args: { form: LoanFormValues }; result: LoansView };
  loan_delete: { args: { id: string }; result: LoansView };
  loan_calculator: { args: Partial<CalculatorValues> & { tab: string }; result: CalculatorView };
  tax_report_save: { args: TaxFilterArgs & { id: TaxReportId; format: 'csv' | 'html' }; result: string };
  /** One row (`id`) or every row of the year still without a profile, as one undo step. */
  tax_assign: { args: TaxFilterArgs & { profile: string; id?: string }; result: TaxView };
  /** Changes go to the view-state store first; stale filters come back reset. `review`: a period key. */
  transactions_view: {
    args: { changes?: Partial<TxFilters> & { filtersOpen?: boolean }; review?: string; offset?: number; limit?: number };
    result: TransactionsView;
  };
  transaction_detail: { args: { id: string }; result: TxDetailView };
  /** No id (or "") opens a new transaction. */
  transaction_editor: { args: { id?: string }; result: EditorView };
  /** The form after choosing a type or a category, or as it is. */
  transaction_editor_update: { args: { form: TxFormValues; type?: string; category?: string }; result: EditorView };
  transaction_save: { args: { form: TxFormValues; another?: boolean; receiptReading?: boolean }; result: SaveResult };
  /** `toast` is "" unless the row was one side of a transfer. */
  transaction_delete: { args: { id: string }; result: { toast: string } };
  transaction_link: { args: { id: string; other: string }; result: { toast: string } };
  transaction_unlink: { args: { id: string }; result: { toast: string } };
  /** Files the row under the profile at once (the "Unassigned" pill's menu). */
  transaction_set_profile: { args: { id: string; profile: string }; result: null };
  /** Moves to the next date format and stores it. */
  date_format_next: { args: None; result: DateFormatView };
  view_state_get: { args: { key: string }; result: string | number | boolean | null };
  view_state_set: { args: { key: string; value: string | number | boolean | null }; result: null };
  /** Asked before reading a chosen file: why it is not read (too large for a statement), or null. */
  import_check: { args: { name: string; type: string; size: number }; result: string | null };
  /** Reads the chosen file (its bytes in base64) once; a file that cannot be read fails with the message. A PDF
   * answers `reading` at once and is read on the host while the page asks `import_progress`. */
  import_open: { args: { name: string; type: string; bytes: string }; result: ImportFile };
  /** How far the PDF being read has got, then what was read; a PDF that cannot be read fails with the message. */
  import_progress: { args: None; result: ImportFile };
  import_preview: { args: ImportChoice; result: ImportPreview };
  /** Adds the fresh rows in one undoable step. */
  import_confirm: { args: ImportChoice; result: ImportDone };
  /** Forgets the file, and stops a PDF still being read. */
  import_close: { args: None; result: null };
  transfer_review: { args: { window: number; includeTyped: boolean; newIds?: string[] }; result: TransferReviewView };
  /** Links the pairs in one undoable step; answers the toast (null when none were given). */
  transfer_link: { args: { pairs: { out: string; in: string }[] }; result: string | null };
  /** Opens the triage deck over the rows waiting for an account or a profile. */
  triage_open: { args: { kind: 'account' | 'profile' }; result: TriageView };
  triage_act: { args: { action: 'choose'; value: string } | { action: 'skip' | 'back' | 'undo' }; result: TriageView };
  /** Makes an account for the deck, chosen for the current card at once; a refused name fails with the message. */
  triage_new_account: { args: { name: string }; result: TriageView };
  /** Applies the opening's decisions in one undoable step and closes it; answers the toast, null when nothing was decided. */
  triage_apply: { args: None; result: string | null };
  category_deck_open: { args: None; result: CategoryDeckView };
  category_deck_act: {
    args: { action: 'choose'; category: string } | { action: 'skip' | 'back' } | { action: 'scope'; justFirst: boolean };
    result: CategoryDeckView;
  };
  /** Closes the opening; answers the toast, null when nothing was categorised. */
  category_deck_close: { args: None; result: string | null };
  /** The Settings grid's tiles with their counts. */
  settings_view: { args: None; result: SettingsView };
  settings_data_view: { args: None; result: DataSectionView };
  /** Restores the daily backup of `date` by the rules of a chosen file; a refusal is the error. */
  backup_restore_daily: { args: { date: string }; result: OwnerState };
  settings_appearance_view: { args: None; result: AppearanceSectionView };
  date_format_set: { args: { format: string }; result: AppearanceSectionView };
  /** Forgets every saved widget order; answers the toast. */
  widget_layout_reset: { args: None; result: string };
  settings_privacy_view: { args: None; result: PrivacySectionView };
  /** Saves a copy of the error log for the user; answers the toast, fails with "Export failed: …". */
  report_problem: { args: None; result: string };
  /** Opens a document (or "contact") by id; fails with "Could not open the page: …". */
  open_document: { args: { id: string }; result: null };
  settings_connections_view: { args: None; result: ConnectionsView };
  /** The account card; steps that reach the sync server answer at once with `busy` set. */
  account_view: { args: None; result: AccountCardView };
  account_password_rules: { args: { password: string; confirm: string }; result: PasswordRuleView[] };
  account_mode: { args: { mode: 'signIn' | 'signUp' }; result: AccountCardView };
  account_sign_in: { args: { email: string; password: string }; result: AccountCardView };
  account_sign_up: { args: { email: string; password: string; confirm: string; terms: boolean }; result: AccountCardView };
  account_verify: { args: { code: string }; result: AccountCardView };
  account_resend: { args: None; result: AccountCardView };
  account_cancel_verify: { args: None; result: AccountCardView };
  account_unlock: { args: { password: string }; result: AccountCardView };
  account_sign_out: { args: None; result: AccountCardView };
  account_set_lock: { args: { on: boolean }; result: AccountCardView };
  account_change_password_dialog: { args: { open: boolean }; result: AccountCardView };
  account_change_password: { args: { password: string; confirm: string }; result: AccountCardView };
  account_two_factor: { args: { open: boolean }; result: AccountCardView };
  account_two_factor_start: { args: None; result: AccountCardView };
  account_two_factor_verify: { args: { code: string }; result: AccountCardView };
  account_two_factor_cancel: { args: None; result: AccountCardView };
  account_two_factor_remove: { args: { id: string }; result: AccountCardView };
  account_deletion: { args: { step: 'confirm' | '' }; result: AccountCardView };
  account_deletion_request: { args: { email: string; password: string }; result: AccountCardView };
  account_deletion_resend: { args: None; result: AccountCardView };
  account_deletion_confirm: { args: { code: string }; result: AccountCardView };
  // Sync now, and the forgotten password's section.
  account_sync_now: { args: None; result: AccountCardView };
  account_forgot: { args: { email: string }; result: AccountCardView };
  account_reset: { args: { code: string; password: string; confirm: string; replaceAnyway: boolean }; result: AccountCardView };
  account_reset_resend: { args: None; result: AccountCardView };
  account_reset_close: { args: None; result: AccountCardView };
  /** The sync server's address and public key as saved on this device ("" when none). */
  account_server: { args: None; result: { url: string; anonKey: string } };
  /** Saves the address (https, or loopback http in tests); a refusal is the error. */
  account_set_server: { args: { url: string; anonKey: string }; result: { url: string } };
  /** Removes the connection, its credentials and what it downloaded (one undo step when nothing was). */
  connection_remove: { args: { id: string }; result: ConnectionsView };
  connection_remove_question: { args: { id: string }; result: { text: string } };
  /** Saves a token connection; a form problem comes back as `error`. */
  connection_add_token: { args: { label: string; token: string }; result: ConnectionsView | { error: string } };
  /** Starts a run of one connection, or of every listed one without an id. */
  connection_run: { args: { id?: string }; result: ConnectionsView };
  connection_reset: { args: { id: string }; result: ConnectionsView };
  /** The run's progress; `toasts` and `review` (a notice key to open) are handed over once. */
  feeds_state: { args: None; result: { running: string; toasts: string[]; review: string; step: unknown } };
  /** The bank feed's steps, run by the host on its worker; `feeds_state` hands over the answer. */
  feed_status: { args: None; result: ConnectionsView };
  feed_link: { args: None; result: ConnectionsView };
  feed_accounts: { args: None; result: ConnectionsView };
  feed_finish: {
    args: { chosen: string[]; history: string; joins: { bankAccountId: string; accountId: string }[] };
    result: ConnectionsView;
  };
  /** Pairs the chosen bank accounts with hand-kept ones (no request leaves the device). */
  feed_match: {
    args: { chosen: string[]; history: string };
    result:
      | { error: string }
      | {
          pairs: { bankAccountId: string; bankName: string; accountId: string; accountName: string; reason: string; exact: boolean }[];
          intro: string;
        };
  };
  /** Pulls new rows for every bank-feed account: "new", "all", "fy" or "today". */
  feed_sync: { args: { range: string }; result: ConnectionsView };
  /** Looks for a newer feed event in the background and posts a notice when there is one. */
  feed_check: { args: { onFocus: boolean }; result: ConnectionsView };
  /** The Settings lists: each change is one undo step and answers its section; a refusal is the error, worded for a toast. */
  settings_profiles_view: { args: None; result: ProfilesSectionView };
  /** No oldName (or "") adds a profile; an empty name changes nothing. */
  profile_save: { args: { oldName?: string; name: string; color: string; taxType: 'salary' | 'business' }; result: ProfilesSectionView };
  profile_delete: { args: { name: string }; result: ProfilesSectionView };
  hospital_cover_set: { args: { held: boolean }; result: ProfilesSectionView };
  settings_categories_view: { args: None; result: CategoriesSectionView };
  category_save: { args: { oldName?: string; name: string; emoji: string; color: string }; result: CategoriesSectionView };
  category_delete: { args: { name: string }; result: CategoriesSectionView };
  settings_merchants_view: { args: None; result: MerchantsSectionView };
  alias_add: { args: { raw: string; alias: string }; result: MerchantsSectionView };
  alias_remove: { args: { raw: string }; result: MerchantsSectionView };
  accounts_view: { args: None; result: AccountsSectionView };
  /** Stores a bank group's open state on this device ("oxbel_open_banks"). */
  accounts_toggle_bank: { args: { id: string; open: boolean }; result: AccountsSectionView };
  account_editor: { args: { accountId?: string; bankId?: string }; result: AccountEditorView };
  /** The starting date being typed: reshaped, whether it fails to read, and the earlier-transactions sentence. */
  account_date: { args: { accountId: string; date: string }; result: { date: string; invalid: boolean; earlier: string | null } };
  /** Saves the editor as one undoable step; a refused form fails with the message. */
  account_save: { args: AccountFormValues; result: { toast: string } };
  bank_save: { args: { id?: string; name: string; bubble: string; color: string }; result: { toast: string } };
  bank_remove: { args: { id: string }; result: { toast: string } };
  account_deletion_prompt: { args: { accountId: string } | { name: string }; result: DeletionPromptView };
  /** Deletes for good (the undo history is cleared); `keep` files hand-entered rows under Unassigned. */
  account_delete: { args: ({ accountId: string } | { name: string }) & { keep: boolean }; result: { toast: string } };
  manual_accounts_view: { args: None; result: ManualAccountsView };
  manual_accounts_delete: { args: None; result: { toast: string } };
  /** Empties every synced collection and removes the device's receipt images and backups. */
  device_data_clear: { args: None; result: { toast: string } };
  /** The export dialog's view of the form as set; absent members take their defaults. */
  export_dialog: { args: ExportForm; result: ExportView };
  /** Builds and saves the chosen report. */
  export_save: { args: ExportForm; result: ExportSaved };
  inbox_view: { args: None; result: InboxView };
  /** Marks the notice read and answers it as it opens; null when there is no such notice. */
  notice_open: { args: { id: string } | { key: string }; result: NoticeView | null };
  notice_remove: { args: { id: string }; result: InboxView };
  inbox_mark_all_read: { args: None; result: InboxView };
  import_review_open: { args: { key: string }; result: ImportReviewView };
  import_review_apply: { args: { key: string; decisions: Record<string, 'merge' | 'unsure'> }; result: ImportReviewDone };
  import_review_auto: { args: { key: string }; result: ImportReviewDone };
  /** At start: "same", "updated", "reinstalled", "first" or "unknown"; a reinstall leaves its question pending. */
  installation_check: { args: None; result: { status: string } };
  /** The release notes to show now; marks the running version seen and posts the "whatsnew" notice. */
  whats_new: { args: None; result: WhatsNew };
  /** The question pending after a reinstall; null when none (or the ledger is empty). */
  reinstall_question: { args: None; result: ReinstallQuestion | null };
  reinstall_keep: { args: None; result: null };
  /** Starts a check when one is due (on focus: only 30 minutes after the last). */
  update_check: { args: { onFocus?: boolean }; result: null };
  update_state: { args: None; result: UpdateState };
  /** Marks the version being installed and starts the download, check and install. */
  update_install: { args: None; result: null };
  /** Runs the app again; answers only when it could not. */
  app_restart: { args: None; result: never };
  /** The first-run set-up; `open` says whether it shows ("oxbel_onboarded" unset and no transactions). */
  setup_view: { args: None; result: SetupView };
  /** The card added at `position` (0 for the first). */
  setup_card: { args: { position: number }; result: SetupCardValues };
  setup_check: { args: { cards: SetupCardValues[] }; result: SetupCheckView };
  /** Writes the profiles and accounts and sets "oxbel_onboarded"; a card that does not pass fails with its message. */
  setup_finish: { args: { profiles: string[]; cards: SetupCardValues[] }; result: { toast: string } };
  /** Sets "oxbel_onboarded" and writes nothing else. */
  setup_skip: { args: None; result: { toast: string } };
  /** The main tour without a section, else that screen's own steps. */
  tour_view: { args: { section?: string }; result: TourView };
  /** Puts the example rows the ledger lacks in front of its transactions. */
  tour_start: { args: None; result: { toast: string } };
  /** Removes every example row and sets "oxbel_tour_done". */
  tour_end: { args: None; result: { toast: string } };
  tour_place: { args: { hole: Box | null; card: Box; window: Box }; result: TourPlacement };
  /** The Insights card that opens the year in review; null when there is no year to tell. */
  year_review_card: { args: None; result: YearReviewCard | null };
  /** The slides of a kind of year ("fy" or "year") and an option's id; absent: the preferred year. */
  year_review: { args: { kind?: 'fy' | 'year'; option?: string }; result: YearReviewView };
}

/** A box on the page, in CSS pixels. */
export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}


/** The export dialog's form: the dates as typed, the filters (categories null for "All"), format and report. */
export interface ExportForm {
  /** YYYY-MM-DD: the span to start with, until the user types dates. */
  initialFrom?: string;
  initialTo?: string;
  from?: string;
  to?: string;
  profile?: string;
  account?: string;
  categories?: string[] | null;
  format: string;
  report: string;
}

/** The account editor's fields as typed. */
export type AccountFormValues = Pick<AccountEditorView, 'id' | 'bankId' | 'name' | 'note' | 'kind' | 'dueDay' | 'balance' | 'balanceDate'>;

/** What the import dialog sends for its preview and its import: an account id, or a new account's name; the
 * header and columns only for a CSV. */
export interface ImportChoice {
  hasHeader?: boolean;
  columns?: ImportColumns;
  account?: string;
  newAccountName?: string;
  profile: string;
}

export type CommandName = keyof Commands;
export type ArgsOf<K extends CommandName> = Commands[K]['args'];
export type ResultOf<K extends CommandName> = Commands[K]['result'];

/** The parsed text of `db_stats`. */
export interface DbStats {
  path: string;
  bytes: number;
  records: number;
  tombstones: number;
}
