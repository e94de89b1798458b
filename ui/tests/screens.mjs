// The screens the layout and accessibility tests look at: a ledger that stretches them (long
// descriptions, a row without a category, one waiting for an account, two pages of rows, a second
// account to move money to), the window sizes, and each built screen with its key controls.

const pad = (n) => String(n).padStart(2, '0');
const now = new Date();
const month = `${now.getFullYear()}-${pad(now.getMonth() + 1)}`;
export const today = `${month}-${pad(now.getDate())}`;

export const unbroken = 'X'.repeat(5000);
export const spaced = 'word '.repeat(1000).trim();

/**
 * A full backup for looking at the screens: two long descriptions (one without a blank, one
 * with), an expense without a category, an Employee pay, a row waiting for an account, and
 * enough older rows for two pages of the list.
 */
export function layoutBackup() {
  const tx = (id, date, type, amount, category, description, more = {}) => ({
    id, date, type, amount, category, description, account: 'acc1', profile: 'Personal', ...more,
  });
  // The "_" makes a filler's id read as the oldest creation time, so on the first of a month the
  // rows above still come first.
  const fillers = Array.from({ length: 110 }, (_, i) =>
    tx(`filler_${String(i).padStart(3, '0')}`, `${month}-01`, 'expense', 1 + i, 'Groceries', `Market stall ${i}`));
  return JSON.stringify({
    accounts: [
      { id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit', balance: 500, balanceDate: `${month}-01` },
      { id: 'acc2', name: 'Saver', short: 'SAV', type: 'debit' },
    ],
    transactions: [
      ...fillers,
      tx('pay', today, 'income', 3000, 'Income', 'Salary', { profile: 'Employee' }),
      tx('nocat', today, 'expense', 42, '', 'Mystery charge'),
      tx('nocat2', today, 'expense', 43, '', 'Mystery charge'),
      tx('spaced', today, 'expense', 12, 'Food & Drink', spaced),
      tx('unbroken', today, 'expense', 11, 'Groceries', unbroken),
      tx('nowhere', today, 'expense', 9, 'Groceries', unbroken, { account: 'Unassigned' }),
    ],
    loans: [
      { id: 'loan1', name: unbroken, kind: 'mortgage', principal: '500000', annualRate: '6', freq: 'weekly', termYears: '30', startDate: `${month}-01`, extra: '50', upfrontFees: '3000' },
      { id: 'loan2', name: spaced, kind: 'car', principal: '20000', annualRate: '9', freq: 'monthly', termYears: '', startDate: `${month}-01` },
    ],
    // an alias far longer than a name may now be, as older data may hold; it matches no row
    merchants: { [`Q${unbroken.slice(0, 300)}`]: `W${unbroken.slice(0, 300)}` },
  });
}

export const widths = [
  { width: 1280, height: 820 },
  { width: 800, height: 700 },
  { width: 390, height: 844 },
];

/** Every built screen: its sidebar entry, a mark that it has drawn, and its key controls. */
export const screens = [
  { id: 'overview', entry: 'Overview', ready: '.metric', keys: ['.screen-head .button', '.recent-card .card-head .button'] },
  {
    id: 'transactions',
    entry: 'Transactions',
    ready: 'tr.tx-row',
    keys: ['.head-actions .button', '.tx-toolbar input', '.tx-toolbar .button', '.tx-banner .button', 'tr.tx-row >> nth=0'],
  },
  { id: 'budgets', entry: 'Budget caps', ready: '.set-cap', keys: ['.set-cap select', '.set-cap input', '.set-cap .button'] },
  { id: 'settings', entry: 'Settings', ready: '.settings-grid', keys: ['.settings-tile'] },
  { id: 'inbox', entry: 'Inbox', ready: '.inbox-list, .inbox-empty', keys: ['#screen-title', '.inbox-row >> nth=0'] },
  { id: 'settings-data', entry: 'Settings', section: 'Data', ready: '.backup-status', keys: ['.settings-actions .button', '.settings-list .button'] },
  { id: 'settings-appearance', entry: 'Settings', section: 'Appearance', ready: '.hue-wheel', keys: ['.style-choice', '.accent-swatch', '.hue-wheel', '.date-format-choices .button'] },
  { id: 'settings-privacy', entry: 'Settings', section: 'Privacy & legal', ready: '.settings-card a', keys: ['.settings-actions .button'] },
  { id: 'settings-connections', entry: 'Settings', section: 'Connections', ready: '.settings-card', keys: ['.settings-back'] },
  { id: 'insights', entry: 'Insights', ready: '.insight-grid', keys: ['.period-quick', '.screen-head .actions [role=combobox] >> nth=0'] },
  { id: 'tax', entry: 'Tax', ready: '.tax-estimate', keys: ['.tax-filters [role=combobox] >> nth=0', '.tax-report-buttons .button >> nth=0'] },
  {
    id: 'loans',
    entry: 'Loans',
    ready: '.loan-card',
    keys: ['.screen-head .button', '.loan-actions .button', '.loan-stats dd', '.calculator-tabs .button', '.calculator input'],
  },
  { id: 'settings-accounts', entry: 'Settings', section: 'Accounts', ready: '.bank-groups', keys: ['.section-actions .button', '.bank-toggle >> nth=0'] },
];

/** Shows the screen with the sidebar (the window is made wide for it first). */
export async function showScreen(page, screen) {
  await page.setViewportSize(widths[0]);
  await page.locator('.sidebar').getByText(screen.entry, { exact: true }).click();
  if (screen.section) {
    const title = page.locator('main .settings-tile strong').getByText(screen.section, { exact: true });
    await title.click();
  }
  await page.locator(`main ${screen.ready}`).first().waitFor({ timeout: 20000 });
}

/** The Settings list sections: a mark that each has drawn, its key controls and the button that opens its dialog. */
export const settingsSections = [
  { title: 'Profiles', ready: '.settings-row', keys: ['.settings-actions .button', '.settings-row .icon-button', '.settings-check input'], dialog: 'Add profile' },
  { title: 'Categories', ready: '.category-chip', keys: ['.settings-actions .button', '.category-chip'], dialog: 'Add category' },
  { title: 'Merchants', ready: '.alias-table', keys: ['.alias-form input', '.alias-form .button', '.alias-table .icon-button'] },
];
