// What the core answers for the page to show, one type per view model. Texts arrive formatted;
// the page never computes a figure or a message of its own.

/** The look of this device (`apply_stored_appearance`, `set_theme`, `set_style`, `set_accent`, `set_accent_hue`). */
export interface Appearance {
  theme: 'light' | 'dark';
  style: string;
  /** The body's class for the style: "style-" and its id, empty for the default style. */
  styleClass: string;
  /** A known accent id or a custom "h:" hue. */
  accent: string;
  /** The hue the accent paints with, for --accent-h. */
  accentHue: number;
  styles: { id: string; label: string; description: string }[];
  accents: { id: string; label: string; hue: number }[];
}

/** The ledger owner's state (`owner_state`, `owner_undo`, `owner_redo`). */
export interface OwnerState {
  hydrated: boolean;
  /** Why the ledger could not be loaded; then nothing is ever written. */
  loadError: string | null;
  canUndo: boolean;
  canRedo: boolean;
}

/** The owner's state after `owner_undo` or `owner_redo`. */
export interface OwnerStep extends OwnerState {
  /** "Undone: " or "Redone: " and the step's name; null when there was no step to take. */
  toast: string | null;
}

/** Where pressing the "Unassigned" entry leads. */
export type UnassignedPress = 'account-triage' | 'profile-triage' | 'category-deck' | 'unassigned-rows';

/** The counts the shell's frame shows (`shell_state`), refreshed every two seconds. */
export interface ShellState {
  unassigned: {
    /** The count as shown; null when nothing waits. */
    badge: string | null;
    amber: boolean;
    tooltip: string;
    press: UnassignedPress;
  };
  /** Unread notices of the inbox, as shown; null when there are none. */
  inboxBadge: string | null;
  /** The drawer handle's accessible name. */
  drawerLabel: string;
  /** True while the drawer holds something to look at. */
  pending: boolean;
  updateAvailable: boolean;
}

/** The Overview dashboard (`dashboard_view`): every text formatted by the core. */
export interface DashboardView {
  month: string;
  flow: {
    segments: { kind: 'neutral' | 'over' | 'spent' | 'invested' | 'saved' | 'left'; width: string; tooltip: string }[];
    earnt: string;
    legend: { label: string; amount: string }[];
    overspent: string;
  };
  metrics: { label: string; value: string; sub: string; tone: 'normal' | 'green' | 'red' }[];
  profiles: { name: string; color: string; balance: string; negative: boolean; sub: string }[];
  profileTree: {
    period: 'month' | 'fy' | 'all';
    branches: {
      profile: string;
      color: string;
      net: string;
      negative: boolean;
      kept: string;
      links: { accountId: string; accountName: string; tag: string; net: string; negative: boolean; flow: string }[];
    }[];
    note: string;
  };
  categories: {
    categories: { name: string; emoji: string; color: string; dollars: number; amount: string; exact: string; share: string }[];
    empty: string;
  };
  goal: {
    shares: string;
    basis: string;
    bars: { label: string; figures: string; progress: string; complete: boolean }[];
    note: string;
  };
  /** Dollars per month, for the chart only. */
  monthly: { key: string; label: string; income: number; expenses: number; invested: number; saved: number }[];
  /** The monthly chart's vertical axis, from $0 up: where each tick goes and its label. */
  monthlyTicks: { value: number; label: string }[];
  accounts: {
    everyday: {
      id: string;
      name: string;
      tag: string;
      kind: string;
      style: 'credit' | 'fill';
      fill: string;
      ink: string;
      balance: string;
      negative: boolean;
      sub: string;
      subTone: '' | 'paid' | 'dueSoon' | 'owing';
    }[];
    trading: { id: string; name: string; tag: string; color: string; balance: string; negative: boolean }[];
  };
  recent: {
    id: string;
    dateLong: string;
    dateShort: string;
    description: string;
    deductible: boolean;
    notes: string;
    account: string;
    category: string;
    profile: string;
    profileColor: string;
    amount: string;
    tone: 'transfer' | 'in' | 'out';
  }[];
  /** The rows shown, each with its cards' keys in the user's order. */
  rows: { name: 'metrics' | 'profiles' | 'charts' | 'accounts' | 'trading'; title: string; order: string[] }[];
}

/** One profile's or account's year (`dashboard_quick_view`). */
export interface QuickView {
  kind: 'profile' | 'account';
  name: string;
  color: string;
  years: { year: number; label: string }[];
  year: number;
  line: string;
  figures: { label: string; value: string; tone: 'green' | 'red' | 'secondary' }[];
  balanceLabel: string;
  balance: string;
  topSpending: { category: string; amount: string }[];
}

/** The Budget caps screen (`budget_caps_view`, and the answer of setting or removing a cap). */
export interface CapsView {
  categories: { value: string; label: string }[];
  periods: { value: string; label: string }[];
  /** "2 caps over the limit"; empty when none is over. */
  overHeading: string;
  overLines: { category: string; figures: string; excess: string }[];
  cards: {
    category: string;
    emoji: string;
    over: boolean;
    spent: string;
    of: string;
    width: string;
    bar: 'red' | 'amber' | 'green';
    window: string;
    used: string;
  }[];
  empty: string;
}

/** A choice of a filter or form list: the value sent back and the label shown. */
export interface Choice {
  value: string;
  label: string;
}

/** One listed transaction (`transactions_view`). */
export interface TxRowView {
  id: string;
  dateFull: string;
  dateShort: string;
  description: string;
  tags: string[];
  paired: boolean;
  /** The account's short code, else the stored value, else "?". */
  account: string;
  accountColor: string;
  accountTitle: string;
  category: string;
  categoryColor: string;
  profile: string;
  amount: string;
  tone: 'transfer' | 'in' | 'out' | 'invest' | 'save';
  receipt: boolean;
  mayDelete: boolean;
  month: string;
  monthHeading: string;
}

export interface TxFilters {
  search: string;
  fy: string;
  month: string;
  account: string;
  category: string;
  profile: string;
  type: string;
}

/** The transactions screen: filters as kept (stale ones reset), totals over every listed row, one page of rows. */
export interface TransactionsView {
  filters: TxFilters;
  filtersOpen: boolean;
  options: Record<keyof Omit<TxFilters, 'search'>, Choice[]>;
  badge: number;
  subtitle: string;
  totals: { caption: string; in: string; out: string; net: string; netNegative: boolean };
  count: number;
  offset: number;
  page: { label: string; previous: number | null; next: number | null };
  rows: TxRowView[];
  /** The empty list's text, "" when rows are listed. */
  empty: string;
  /** "All time" when the chosen year alone hides every row (the button clears the year), else "". */
  emptyAction: string;
  /** The receipt-review strip's text, "" when the review is off. */
  review: string;
  banner: { merchants: string; rows: string } | null;
  /** The row created last among the listed ones (the tour's "tx-newest"). */
  newestId: string;
  /** What the "Unassigned" pill offers. */
  profileMenu: { name: string; color: string }[];
  dateFormat: DateFormatView;
  canUndo: boolean;
  canRedo: boolean;
}

export interface DateFormatView {
  id: string;
  tooltip: string;
}

/** A row's detail (`transaction_detail`). */
export interface TxDetailView {
  pairs: { label: string; value: string; code: boolean; title: string }[];
  mayDelete: boolean;
  lockNote: string;
}

/** The editor's form as typed; the core reads it back. */
export interface TxFormValues {
  editId: string;
  type: string;
  amount: string;
  date: string;
  description: string;
  category: string;
  profile: string;
  deductible: boolean;
  notes: string;
  receipt: string;
  account: string;
  fromAccount: string;
  toAccount: string;
}

export interface FormList {
  label: string;
  options: Choice[];
  fixed: boolean;
}

export type AccountFields =
  | { kind: 'destination' | 'transfer'; from: FormList; to: FormList }
  | { kind: 'grid'; label: string; fixed: boolean; accounts: { id: string; name: string; color: string }[] };

/** The transaction editor (`transaction_editor`, `transaction_editor_update`). */
export interface EditorView {
  form: TxFormValues;
  title: string;
  editing: boolean;
  locked: boolean;
  lockNote: string;
  reviewIssue: string;
  types: { type: string; label: string; color: string }[];
  typeHelp: string;
  accounts: AccountFields;
  profiles: Choice[];
  deductibleDisabled: boolean;
  /** Null when the type has no category of its own choosing. */
  categories: Choice[] | null;
  ambiguity: string;
  saveLabel: string;
  mayDelete: boolean;
  link: { paired: true; text: string } | { paired: false; text: string; choices: Choice[] } | null;
}

/** What a save answers: the refusal, or the toast and, after "Save and add another", the next form. */
export type SaveResult = { error: string } | { error?: undefined; toast: string; id: string; next: EditorView | null };
/** The statement import dialog's view of a chosen file (`import_open`, `import_progress`). */
export type ImportFile = { kind: 'backup' } | ImportCsv | ImportWhole | ImportReading;

/** A statement read whole by its own reader (PDF, OFX or QFX, QIF): only where it goes is left to choose. */
export interface ImportWhole {
  kind: 'pdf' | 'ofx' | 'qif';
  targets: { accounts: { id: string; name: string }[]; profiles: string[] };
}

/** A PDF still being read on the host: "Reading page 3 of 40…"; `pages` is 0 until it is open. */
export interface ImportReading {
  kind: 'reading';
  label: string;
  page: number;
  pages: number;
}

export interface ImportColumns {
  date: number;
  description: number;
  amount: number;
  debit: number;
  credit: number;
}

export interface ImportCsv {
  kind: 'csv';
  /** "Couldn't identify: …" when detection left roles open; null otherwise. */
  message: string | null;
  hasHeader: boolean;
  columns: ImportColumns;
  /** "None" (-1) and every column ("1. Date", or "Column 1"). */
  choices: { value: number; label: string }[];
  targets: { accounts: { id: string; name: string }[]; profiles: string[] };
}

/** The preview box (`import_preview`), texts ready to show. */
export interface ImportPreview {
  preview: {
    fresh: number;
    duplicates: number;
    unreadable: number;
    /** "01/03/2025 to 31/03/2025", empty when nothing is fresh. */
    dateRange: string;
    in: string;
    out: string;
    first: { date: string; description: string; amount: string; moneyIn: boolean }[];
    /** "Import 3", or "Import" when nothing can be imported. */
    action: string;
  };
  accountProblem: string | null;
  /** What a statement read whole says of its reading; null for CSV. */
  report: {
    read: number;
    skipped: number;
    guessed: number;
    /** "3 of these did not say whether money went in or out, …", null when none was guessed. */
    guessedNote: string | null;
    /** Whether the rows read add up to the change between the printed balances; null without both. */
    balanceCheck: { text: string; addsUp: boolean } | null;
  } | null;
}

export interface ImportDone {
  toast: string;
  newIds: string[];
  /** The transfer review has pairs to offer for the new rows. */
  transfersFound: boolean;
}

/** The transfer review (`transfer_review`). */
export interface TransferReviewView {
  candidates: { out: string; in: string; outLine: string; inLine: string; gap: string }[];
  /** Set when nothing is offered but pairs with typed rows would be. */
  hiddenNote: string | null;
}

/** The triage deck after each step (`triage_open`, `triage_act`, `triage_new_account`). */
export interface TriageView {
  title: string;
  position: string;
  progress: number;
  tally: string;
  /** Null once every card is behind. */
  card: { id: string; when: string; description: string; amount: string; moneyIn: boolean; category: string } | null;
  suggested: string | null;
  /** Follows the suggested profile in the hint (" · 3 of 4 on Everyday"). */
  suggestionDetail: string;
  decision: string | null;
  choices: { value: string; label: string; color: string }[];
  decided: number;
  canBack: boolean;
  apply: string;
  endTitle: string;
  endBody: string;
}

/** The categorising deck after each step (`category_deck_open`, `category_deck_act`). */
export interface CategoryDeckView {
  position: string;
  progress: number;
  tally: string;
  finished: boolean;
  hasCards: boolean;
  name: string;
  summary: string;
  rows: { when: string; amount: string; description: string }[];
  more: string;
  suggestion: string | null;
  suggestionFrom: string;
  /** "All 4" when the scope switch shows, else empty. */
  scopeAll: string;
  justFirst: boolean;
  canBack: boolean;
  choices: { name: string; emoji: string }[];
  endMark: string;
  endTitle: string;
  endBody: string;
}

/** One tile of the Settings grid, with the heading its section shows when open (`settings_view`). */
export interface SettingsTile {
  id: 'accounts' | 'profiles' | 'categories' | 'connections' | 'merchants' | 'data' | 'appearance' | 'privacy';
  title: string;
  subtitle: string;
  icon: string;
  /** "3 accounts", "none yet"; null for tiles without one. */
  hint: string | null;
  sectionTitle: string;
  sectionSubtitle: string;
}

/** The Settings screen's grid (`settings_view`). */
export interface SettingsView {
  tiles: SettingsTile[];
}

/** Settings › Data (`settings_data_view`): the backup status line, the store's figures and the
 * daily backups, newest first. */
export interface DataSectionView {
  status: { text: string; tone: 'muted' | 'warning' | 'plain' };
  /** "1,234 records · 5 deleted · 0.42 MB" and the database's path; null when the host has none. */
  stats: { line: string; path: string } | null;
  backups: { date: string; label: string }[];
}

/** Settings › Appearance (`settings_appearance_view`): the date formats, each showing today. */
export interface AppearanceSectionView {
  dateFormat: string;
  dateFormats: { id: string; label: string; hint: string; example: string }[];
}

/** Settings › Privacy & legal (`settings_privacy_view`): documents open by id through the host. */
export interface PrivacySectionView {
  documents: { id: string; label: string }[];
  disclaimer: string;
  publisher: string;
  contact: string;
}

/** The account card at the foot of Settings › Accounts (`account_view` and every `account_…` step).
 * `busy` names the step running on the host; the page reads the card again until it is "". */
export interface AccountCardView {
  serverConfigured: boolean;
  loading: boolean;
  signedIn: boolean;
  email: string;
  unverified: boolean;
  unlocked: boolean;
  passwordLock: boolean;
  mode: 'signIn' | 'signUp' | string;
  busy: string;
  error: { first: string; rest: string };
  info: string;
  verifying: boolean;
  pendingEmail: string;
  codeLength: number;
  attempts: number;
  /** The change-password dialog is open. */
  changingPassword: boolean;
  /** Label of the button that switches a refused sign-up to signing in; empty when not offered. */
  signInOffer: string;
  /** The two-factor dialog is open. */
  twoFactorOpen: boolean;
  /** Verified authenticator factors, each labelled for the dialog. */
  authenticators: { id: string; label: string }[];
  /** An enrolment under way: the QR image as an SVG data URL and the key to type in. */
  enrolment: { qrImage: string; secret: string } | null;
  /** The account deletion page's step: '' (closed), 'confirm' or 'code'. */
  deletion: '' | 'confirm' | 'code' | string;
  /** The unlocked row's line: "Last synced …" or "Not synced yet". */
  lastSynced: string;
  /** The running sync pass's progress, empty when none. */
  progress: string;
  /** The forgotten-password section: open, its e-mail, whether the code was accepted, and whether
   * the empty-ledger warning shows. */
  reset: { open: boolean; email: string; codeAccepted: boolean; warning: boolean };
  /** Toasts not yet shown; each read takes them. */
  toasts: string[];
}

/** One line of the password pair's checklist (`account_password_rules`). */
export interface PasswordRuleView {
  id: string;
  label: string;
  met: boolean;
}

/** Settings › Connections (`settings_connections_view`). */
export interface ConnectionsView {
  feeds: { id: string; label: string; type: string; lastRun: string }[];
  /** Brokers and AI labellers no longer run; `detail` is the type and the stored-credentials note. */
  retired: { id: string; label: string; detail: string }[];
  brokers: boolean;
  labellers: boolean;
}

/** The Tax screen (`tax_view`, and the answer of `tax_assign`): the gate while the year has rows
 * without a profile, otherwise the estimate card and the report cards. */
export interface TaxView {
  subtitle: string;
  year: string;
  years: Choice[];
  /** YYYY-MM, or "" for all months. */
  month: string;
  months: Choice[];
  /** "" for all profiles. */
  profile: string;
  profiles: string[];
  gate: TaxGate | null;
  card: TaxCard | null;
  reports: { tags: string[]; cards: TaxReportCard[] } | null;
  disclaimer: string;
}

export interface TaxGate {
  /** "3 transactions still need a profile" */
  title: string;
  body: string;
  /** "Apply to all 3" */
  applyLabel: string;
  rows: { id: string; date: string; description: string; category: string; amount: string; moneyIn: boolean }[];
}

export interface TaxCard {
  total: string;
  line: string;
  side: { label: string; value: string }[];
  note: string;
}

export type TaxReportId = 'individual' | 'contractor' | 'bas' | 'breakdown' | 'cgt' | 'dividends' | 'deductibles';

export interface TaxReportCard {
  id: TaxReportId;
  icon: string;
  title: string;
  description: string;
}

/** A report's body (`tax_report`): the lines its printable page shows too. */
export interface TaxReportView {
  id: TaxReportId;
  lines: TaxReportLine[];
}

export interface TaxReportLine {
  kind: 'heading' | 'row' | 'field' | 'total' | 'note';
  label: string;
  detail: string;
  tag: string;
  tagTone: '' | 'green' | 'amber' | 'red';
  amount: string;
  amountTone: '' | 'green' | 'red';
}

/** A colour a `<input type="color">` can show: "#" and six hexadecimal digits. */
type ColorInput = string;

/** One profile of the Profiles section. `color` is the dot's; `colorInput` starts the editor's picker. */
export interface SettingsProfile {
  name: string;
  color: string;
  colorInput: ColorInput;
  taxType: 'salary' | 'business';
  /** What deleting it asks, with the number of its transactions. */
  deleteQuestion: string;
}

/** The Profiles section with its hospital cover card (`settings_profiles_view` and its changes). */
export interface ProfilesSectionView {
  profiles: SettingsProfile[];
  /** Where a new profile's colour starts. */
  newColor: ColorInput;
  hospitalCover: boolean;
}

/** One chip of the Categories section: a dot in `color` ("#888" when none), the emoji, the name. */
export interface SettingsCategory {
  name: string;
  emoji: string;
  color: string;
  colorInput: ColorInput;
  /** "Edit <name>" */
  tooltip: string;
  deleteQuestion: string;
}

/** The Categories section (`settings_categories_view` and its changes). */
export interface CategoriesSectionView {
  categories: SettingsCategory[];
  newColor: ColorInput;
}

/** The Merchants section: the aliases in the order the transactions list tries them. */
export interface MerchantsSectionView {
  aliases: { raw: string; alias: string }[];
  /** "No aliases yet. Add one above." when there are none, else null. */
  empty: string | null;
}

/** One account row of the Accounts section (`accounts_view`). */
export interface AccountRow {
  id: string;
  name: string;
  tag: 'Connected' | 'Manual';
  /** The kind's label and where the account's data comes from. */
  detail: string;
  /** A manual investing account offers "Import file". */
  importFile: boolean;
}

/** A bank group: an explicit bank, or the group implied by accounts without one. */
export interface BankGroupView {
  id: string;
  name: string;
  short: string;
  color: string;
  /** Text colour readable on `color`. */
  ink: string;
  explicit: boolean;
  open: boolean;
  /** "<n> account<s>". */
  count: string;
  accounts: AccountRow[];
}

/** The Accounts section of Settings (`accounts_view`). */
export interface AccountsSectionView {
  groups: BankGroupView[];
  /** Names transactions use that no account has, with "<n> transaction<s> filed under …". */
  ghosts: { name: string; count: string }[];
  /** The account editor's bank choices: id and "<bubble> · <name>". */
  banks: { id: string; label: string }[];
  knownBanks: { short: string; name: string; color: string; label: string }[];
  kinds: { value: string; label: string; hint: string }[];
}

/** The account editor's starting values (`account_editor`); texts as typed. */
export interface AccountEditorView {
  id: string;
  title: string;
  bankId: string;
  name: string;
  note: string;
  kind: string;
  dueDay: string;
  balance: string;
  balanceDate: string;
  connected: boolean;
}

/** What deleting an account or a bare name asks (`account_deletion_prompt`). */
export interface DeletionPromptView {
  name: string;
  connected: boolean;
  keepChoice: boolean;
  message: string;
  /** The confirmation's title; null for the default. */
  title: string | null;
  actionWord: 'Delete' | 'Disconnect';
  gateTitle: string;
  deleteSummary: string;
  keepSummary: string | null;
}

/** "Delete all manual accounts" in the Data section (`manual_accounts_view`). */
export interface ManualAccountsView {
  count: number;
  /** The text beside the button. */
  beside: string;
  confirmLabel?: string;
  confirmMessage?: string;
  gateSummary?: string;
}

/** A choice of the export dialog: a format ("What to export") or a report. */
export interface ExportChoice {
  id: string;
  label: string;
  hint: string;
}

/** The export dialog (`export_dialog`): the choices, the span and filters as set, and the count line. */
export interface ExportView {
  choices: {
    formats: (ExportChoice & { extension: string })[];
    reports: ExportChoice[];
    profiles: string[];
    accounts: { id: string; name: string }[];
  };
  format: 'csv' | 'pdf' | 'backup';
  report: 'transactions' | 'categories' | 'matrix' | 'year';
  /** The dates as shown, DD/MM/YYYY (the defaults until the user types). */
  from: string;
  to: string;
  fromInvalid: boolean;
  toInvalid: boolean;
  presets: { label: string; from: string; to: string }[];
  /** The ledger's categories, then other names found in the span; count is the rows in the span. */
  categories: { name: string; emoji: string; count: number }[];
  categoryToggle: string;
  countLine: string;
  /** The date problem or the empty message, for the error banner; null when there is none. */
  problem: string | null;
  rows: number;
  primary: string;
  canExport: boolean;
}

/** What saving an export answers: the toast, or the message and the error log's source. */
export interface ExportSaved {
  toast: string | null;
  error: { source: string; message: string } | null;
}

/** The pill, the Settings dot and the update dialog for an offered version. */
export interface UpdateOffer {
  version: string;
  pill: string;
  pillTitle: string;
  settingsTitle: string;
  title: string;
  before: string;
  after: string;
  /** " (you have 0.7.4)" when the running version is known and older; else "". */
  have: string;
  tail: string;
  install: string;
  installing: string;
  later: string;
}

export interface UpdateState {
  configured: boolean;
  checking: boolean;
  installing: boolean;
  offer: UpdateOffer | null;
  /** "Update failed: …" after an install failed. */
  error: string | null;
  /** After an install: replaced (restart to finish), or where the verified file waits. */
  installed: { replaced: boolean; message: string } | null;
}

export interface ReleaseNotesEntry {
  version: string;
  heading: string;
  items: string[];
}

export interface WhatsNew {
  /** The dialog opens with these when not empty. */
  show: ReleaseNotesEntry[];
}

export interface ReinstallQuestion {
  title: string;
  asking: string;
  keep: string;
  remove: string;
  removing: string;
  slide: string;
  sliding: string;
  back: string;
}

export interface InboxRow {
  id: string;
  key: string;
  icon: string;
  title: string;
  preview: string;
  time: string;
  unread: boolean;
}

export interface InboxView {
  title: string;
  /** "Nothing needs your attention", "<n> unread" or "All read". */
  line: string;
  /** "Mark all read" while any are unread; else null. */
  markAllRead: string | null;
  rows: InboxRow[];
  empty: { title: string; text: string };
}

export interface NoticeView {
  id: string;
  back: string;
  /** "What's new" for a notice with release notes; else "Inbox". */
  title: string;
  icon: string;
  summary: string;
  time: string;
  /** Release notes: the first section without a heading. */
  sections: { heading: string | null; items: string[] }[] | null;
  detail: string | null;
  /** "Remove from Inbox" for notices without notes; else null. */
  remove: string | null;
}

/** A text of plain and bold pieces. */
export interface Segment {
  text: string;
  strong: boolean;
}

/** The Day/Week choice the safe amount is shown per. */
export interface SpendPeriodView {
  id: string;
  options: { id: string; label: string }[];
}

/** A row of the recurring lists ("Coming up", "Subscriptions", "Bills", "Regular spending"). */
export interface RecurringRow {
  key: string;
  emoji: string;
  label: string;
  line: string;
  due: string | null;
  overdue: boolean;
  amount: string;
  change: { text: string; up: boolean } | null;
}

export interface RecurringKindCard {
  side: string | null;
  figure: string;
  rows: RecurringRow[];
  empty: string | null;
}

/** The insights screen (`insights_view`): one window read as sentences; null cards are left out. */
export interface InsightsView {
  period: {
    key: string;
    label: string;
    title: string;
    quick: { key: string; label: string }[];
    year: string;
    month: string;
    calendarYears: { value: string; label: string }[];
    financialYears: { value: string; label: string }[];
    months: { value: string; label: string }[];
  };
  spendPeriod: SpendPeriodView;
  tax: {
    side: string | null;
    total: string;
    parts: string;
    explain: string;
    saving: string | null;
    unassigned: { count: string; text: string } | null;
  } | null;
  safe: {
    status: string;
    title: string;
    tone: string;
    tint: string | null;
    side: string;
    showSwitch: boolean;
    figure: string;
    word: string;
    extras: string;
    text: Segment[];
    notes: string[];
    goals: { name: string; figures: string; progress: number; complete: boolean; by: string | null }[];
  } | null;
  empty: { title: string; text: string } | null;
  recurring: {
    sort: {
      side: string;
      /** Its strong pieces are emphasised. */
      intro: Segment[];
      items: {
        key: string;
        label: string;
        amount: string;
        line: string;
        buttons: { kind: string; label: string; suggested: boolean }[];
      }[];
      more: string | null;
    } | null;
    question: {
      key: string;
      title: string;
      body: string;
      side: string | null;
      answers: { lapse: string; text: string; line: string }[];
    } | null;
    comingUp: { side: string; rows: RecurringRow[] } | null;
    subscriptions: RecurringKindCard;
    bills: RecurringKindCard;
    regular: { side: string; figure: string; rows: RecurringRow[]; note: string } | null;
    rises: { side: string; figure: string; rows: { key: string; label: string; change: string; perYear: string }[] } | null;
  };
  income: {
    side: string;
    empty: string | null;
    rows: { label: string; amount: string; bar: number; share: string }[];
    closing: string | null;
  };
  merchants: {
    side: string | null;
    empty: string | null;
    rows: {
      key: string;
      label: string;
      title: string;
      month: string;
      account: string;
      accountColor: string;
      profile: string | null;
      others: boolean;
      meta: string;
      bar: number;
      total: string;
      share: string;
    }[];
  };
  unreceipted: { side: string; text: Segment[] } | null;
  eatingOut: {
    empty: string | null;
    count: string | null;
    times: string;
    comparison: { text: string; tone: string } | null;
    detail: string;
  };
  footer: string;
}

/** The Overview's "Today" card (`daily_insights`): today's insight first. */
export interface DailyInsightsView {
  insights: { id: string; tone: string; headline: string; detail: string; period: boolean; strong: boolean }[];
  spendPeriod: SpendPeriodView;
}

/** A piece of a sentence; bold ones are figures. */
export interface TextRun {
  text: string;
  bold: boolean;
}

/** One figure of the loans screen: the header's four, or a loan card's. */
export interface LoanFigure {
  label: string;
  value: string;
  note: string;
  tooltip: string;
  /** "red" for a cost, else "". */
  tone: string;
}

/** A loan's card (`loans_view`). A loan that cannot clear has `clears` false and only its
 * principal and reason; the others have every figure, and a reason when they do not clear within
 * the payment limit. */
export interface LoanCard {
  id: string;
  title: string;
  subtitle: string;
  clears: boolean;
  reason: string | null;
  principal?: string;
  balance?: string;
  progress?: number;
  repaid?: string;
  toGo?: string;
  figures?: LoanFigure[];
  saving?: TextRun[] | null;
}

/** A field of the calculator; `kind` "freq" is the frequency list. */
export interface CalculatorField {
  key: 'amount' | 'rate' | 'years' | 'compounding' | 'payment' | 'growth';
  label: string;
  hint: string;
  kind: 'number' | 'freq';
  min: string;
  step: string;
}

export type CalculatorValues = Record<CalculatorField['key'], string>;

export interface CalculatorView {
  title: string;
  tabs: Choice[];
  tab: string;
  fields: CalculatorField[];
  frequencies: Choice[];
  defaults: CalculatorValues;
  value: string;
  note: string;
  second: TextRun[] | null;
}

export interface LoansView {
  title: string;
  subtitle: string;
  addLabel: string;
  labels: { stillOwing: string; schedule: string; hideSchedule: string; csv: string; edit: string; delete: string };
  figures: LoanFigure[];
  empty: { title: string; text: string } | null;
  loans: LoanCard[];
  calculator: CalculatorView;
}

export interface LoanScheduleRow {
  n: string;
  payment: string;
  interest: string;
  principal: string;
  balance: string;
}

export interface LoanScheduleView {
  columns: string[];
  head: LoanScheduleRow[];
  gap: string | null;
  tail: LoanScheduleRow[];
}

/** The loan form's values: every field as typed. */
export interface LoanFormValues {
  id: string;
  name: string;
  kind: string;
  principal: string;
  annualRate: string;
  freq: string;
  termYears: string;
  startDate: string;
  extra: string;
  upfrontFees: string;
  periodicFees: string;
}

export interface LoanFormField {
  key: Exclude<keyof LoanFormValues, 'id'>;
  label: string;
  kind: 'text' | 'number' | 'date' | 'kind' | 'freq';
  hint: string;
  placeholder: string;
  step: string;
}

export interface LoanFormView {
  title: string;
  values: LoanFormValues;
  fields: LoanFormField[];
  kinds: Choice[];
  frequencies: Choice[];
  save: string;
  cancel: string;
  preview: TextRun[] | null;
}

/** An account card of the first-run set-up, as typed. */
export interface SetupCardValues {
  name: string;
  bubble: string;
  color: string;
  kind: string;
  balance: string;
  /** dd/mm/yyyy; "" for none. */
  balanceDate: string;
}

/** The first-run set-up (`setup_view`): whether it opens, its profile choices and its first card. */
export interface SetupView {
  open: boolean;
  profiles: { name: string; color: string; taxType: string; line: string; always: boolean }[];
  kinds: { value: string; label: string; hint: string }[];
  palette: string[];
  cards: SetupCardValues[];
}

/** The typed cards checked (`setup_check`): per card its bubble, the bubble field's placeholder, the day
 * shaped as typed and its message ("" when it passes); whether the accounts step may be left. */
export interface SetupCheckView {
  cards: { bubble: string; placeholder: string; balanceDate: string; error: string }[];
  complete: boolean;
}

/** One step of the guided tour. */
export interface TourStep {
  id: string;
  /** The section to show; null stays where the previous step left the user. */
  section: string | null;
  /** The tour target word of the element to light; null for a centred card. */
  target: string | null;
  title: string;
  body: string;
  /** The page header stands in when the target is not there. */
  fallback: boolean;
  /** A swap gesture looks in these rows for two reorderable items; empty for none. */
  swapRows: string[];
  act: { kind: 'click' | 'fill'; target: string; until: { kind: 'appears' | 'gone'; target: string } | null } | null;
}

/** The guided tour (`tour_view`): its steps, and the overlay's sizes (px) and timings (ms). */
export interface TourView {
  steps: TourStep[];
  layout: {
    cardWidth: number;
    assumedCardHeight: number;
    margin: number;
    holePadding: number;
    settleMs: number;
    followAfterMs: number;
    missingAfterMs: number;
  };
}

/** Where the tour's card goes (`tour_place`). */
export interface TourPlacement {
  left: number;
  top: number;
}

/** The Insights card that opens the year in review (`year_review_card`). */
export interface YearReviewCard {
  title: string;
  line: string;
  open: string;
}

/** A bar split by account: widths in percent of the whole, in the accounts' colours. */
export interface AccountSplit {
  name: string;
  amount: string;
  color: string;
  width: number;
}

/** The first slide's switches between financial and calendar years and between years. */
export interface YearPicker {
  kindLabel: string;
  kinds: { id: 'fy' | 'year'; label: string; pressed: boolean }[];
  yearLabel: string;
  years: { id: string; label: string }[];
  chosen: string | null;
}

/** "3 of 8"; null when there is one slide. */
interface SlideBase {
  counter: string | null;
}

export type YearSlide = SlideBase &
  (
    | { id: 'first'; kicker: string; title: string; line: string; picker: YearPicker | null }
    | { id: 'flow'; parts: { kicker: string; amount: string; note: string | null }[]; line: string }
    | { id: 'topcat'; kicker: string; emoji: string; category: string; line: string; split: AccountSplit[] }
    | {
        id: 'categories';
        kicker: string;
        items: { rank: number; emoji: string; name: string; amount: string; split: AccountSplit[]; line: string }[];
      }
    | { id: 'merchants'; kicker: string; title: string; line: string; others: { rank: number; label: string; amount: string }[] }
    | {
        id: 'moments';
        kicker: string;
        amount: string;
        line: string;
        day: { kicker: string; date: string; line: string } | null;
      }
    | {
        id: 'months';
        kicker: string;
        title: string;
        line: string;
        /** height in percent of the tallest; short is the label's first three letters. */
        bars: { label: string; short: string; height: number; busiest: boolean; title: string }[];
      }
    | {
        id: 'last';
        kicker: string;
        title: string;
        line: string;
        download: string;
        again: string;
        /** YYYY-MM-DD: the year's span, for the export dialog. */
        from: string;
        to: string;
      }
  );

/** The year in review (`year_review`): the chosen year's slides, first to last. */
export interface YearReviewView {
  title: string;
  closeLabel: string;
  previous: string;
  next: string;
  kind: 'fy' | 'year';
  option: string | null;
  slides: YearSlide[];
}

// ---- Investments & Savings (core/views/investments_screen.cpp) ----

export interface HoldingParcelRow {
  /** YYYY-MM-DD, or "date unknown". */
  date: string;
  unknown: boolean;
  left: string;
  /** "$12.0000" */
  price: string;
}

export interface HoldingRow {
  id: string;
  ticker: string;
  name: string;
  account: string;
  taxTreatment: 'cgt' | 'income';
  manualPrice: number | null;
  units: string;
  canSell: boolean;
  buy: string;
  current: string;
  /** "cost" when no price was fetched or typed: the average cost is shown instead. */
  currentTone: 'green' | 'red' | 'cost';
  value: string;
  gain: string;
  gainTone: 'green' | 'red' | '';
  sellLine: string;
  parcels: HoldingParcelRow[];
  /** The corporate actions, newest first. */
  history: string[];
}

export interface InvestingAccountCard {
  id: string;
  name: string;
  color: string;
  deposited: string;
  value: string;
  valueTone: 'green' | 'red' | '';
  gain: string;
  gainTone: 'green' | 'red' | '';
  holdings: HoldingRow[];
}

export interface SavingsAccountRow {
  id: string;
  name: string;
  rate: string;
  goal: { percent: number; text: string; complete: boolean } | null;
  deposited: string;
  balance: string;
  record: { name: string; rate: number; balance: number; target: number; targetDate: string };
}

export interface InvestmentsView {
  title: string;
  subtitle: string;
  portfolio: {
    baseLabel: string;
    base: string;
    baseLine: string;
    value: string;
    valueTone: 'green' | 'red' | '';
    gain: string;
    override: number | null;
  };
  savings: { deposited: string; value: string; interest: string; interestLine: string; override: number | null };
  goals: { invest: number; save: number; investGoal: string; saveGoal: string; combined: string };
  accounts: InvestingAccountCard[];
  noAccounts: string | null;
  investingAccounts: { id: string; name: string }[];
  ledgerAccounts: { id: string; name: string; hasLink: boolean }[];
  commitments: {
    total: string | null;
    open: {
      id: string;
      amount: string;
      goal: string;
      timing: string;
      late: boolean;
      link: { url: string; label: string; title: string } | null;
    }[];
    kept: { id: string; amount: string; goal: string; on: string }[];
  };
  savingsAccounts: SavingsAccountRow[];
  fetching: boolean;
  /** YYYY-MM-DD: the dialogs' default date. */
  today: string;
}

export type SalePreview =
  | { error: string }
  | { proceeds: string; costBase: string; gainLabel: string; gain: string; loss: boolean; discount: string };

export interface TradesPreview {
  error: string | null;
  summary: string;
  /** "New holdings: …", or null. */
  created: string | null;
  /** "Line 4: CBA sell 5 · no holding for CBA to sell from", then "and 3 more." beyond eight. */
  failed: string[];
  skipped: string[];
  duplicates: string | null;
  canAdd: boolean;
  addLabel: string;
}

/** A row of the Receipts screen: the transactions list's row with its absolute amount. */
export interface ReceiptRowView extends Omit<TxRowView, 'month' | 'monthHeading'> {
  /** "$" and the absolute amount. */
  absolute: string;
  deductible: boolean;
}

/** The Receipts screen (`receipts_view`): filters as kept (stale ones reset), months newest first. */
export interface ReceiptsView {
  subtitle: string;
  account: string;
  profile: string;
  showFilters: boolean;
  accounts: Choice[];
  profiles: Choice[];
  filtered: boolean;
  /** The empty screen's text, "" when receipts are listed. */
  empty: string;
  months: { key: string; heading: string; count: string; total: string; open: boolean; rows: ReceiptRowView[] }[];
}

/** The receipt viewer's header (`receipt_viewer`). */
export interface ReceiptViewerView {
  id: string;
  title: string;
  line: string;
  fileName: string;
}
