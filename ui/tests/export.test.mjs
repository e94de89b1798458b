// The export dialog in Debian's chromium against browser mode: opened from the Settings screen's
// Data section, it counts the rows of the span, refuses a date that is not a real DD/MM/YYYY date
// with its message, and saves a by-category PDF where the host puts downloads, naming the folder in a toast.
// Screenshots in test-artifacts/export/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { artifactPath, openSettingsSection, openWithLedger, scratchFolder } from './support.mjs';

const backup = JSON.stringify({
  accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
  transactions: [
    { id: 't1', date: '2024-07-02', type: 'income', amount: 1000, category: 'Salary', description: 'Pay', account: 'acc1' },
    { id: 't2', date: '2024-07-05', type: 'expense', amount: 80.5, category: 'Groceries', description: 'Shop 🛒', account: 'acc1' },
    { id: 't3', date: '2024-08-01', type: 'expense', amount: 12, category: 'Groceries', description: 'Milk', account: 'acc1' },
  ],
});

test('a by-category PDF exported from the dialog', { timeout: 120000 }, async (t) => {
  // The host saves into the Downloads folder, else the home folder: a scratch home keeps the
  // test's files out of the user's.
  const home = scratchFolder(t);
  process.env.HOME = home;
  const { page } = await openWithLedger(t, backup);
  await openSettingsSection(page, 'Data');
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Export' });
  await dialog.waitFor();
  await dialog.getByText('3 transactions', { exact: true }).waitFor();

  const from = dialog.getByRole('textbox', { name: 'From', exact: true });
  await from.fill('31/02/2024');
  await dialog.getByText('Enter the start date as dd/mm/yyyy.', { exact: true }).waitFor();
  assert.equal(await from.getAttribute('aria-invalid'), 'true');
  assert.ok(await dialog.getByRole('button', { name: /^Export/ }).first().isDisabled());

  await from.fill('01/07/2024');
  await dialog.getByRole('textbox', { name: 'To', exact: true }).fill('30/06/2025');
  await dialog.getByRole('button', { name: /^PDF/ }).click();
  await dialog.getByRole('button', { name: 'By category' }).click();
  await page.screenshot({ path: artifactPath('export', 'dialog.png') });
  await dialog.getByRole('button', { name: 'Export 3' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByText(`By category PDF saved to ${home}`).waitFor();

  const saved = path.join(home, 'oxbel-by-category-2024-07-01-to-2025-06-30.pdf');
  const pdf = fs.readFileSync(saved, 'latin1');
  assert.ok(pdf.startsWith('%PDF-1.4\n'));
  assert.match(pdf, /\(Total Groceries\) Tj/);
});
