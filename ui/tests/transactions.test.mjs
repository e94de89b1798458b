// The transactions screen and the editor in Debian's chromium against browser mode: an expense
// added by keyboard only, edited, deleted after the confirmation and brought back by Ctrl+Z; a
// stored filter naming a missing account resets; the Unassigned pill files a row; the date
// column's header cycles the format.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, invokeIn, openWithLedger } from './support.mjs';

/** Calls a command from inside the page, as the page itself would; rejects with its error text. */
function today() {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
}

/** A full backup: one everyday account and one earlier expense today. */
function backup() {
  return JSON.stringify({
    accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
    transactions: [
      { id: '00000000001aa', date: today(), type: 'expense', amount: 3, category: 'Groceries', description: 'Corner shop', account: 'acc1', profile: 'Personal' },
    ],
  });
}

const rowOf = (page, description) => page.locator('tr.tx-row').filter({ hasText: description });

/** Presses Tab until the focus is on `locator`, as a keyboard user would. */
async function tabTo(page, locator, most = 40) {
  for (let i = 0; i < most; i++) {
    if (await locator.evaluate((el) => el === document.activeElement)) return;
    await page.keyboard.press('Tab');
  }
  assert.fail('the field is not reachable by Tab');
}

test('the transactions screen and the editor', { timeout: 150000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup(), { viewport: { width: 1280, height: 1000 } });
  await page.locator('.sidebar').getByText('Transactions').click();
  await rowOf(page, 'Corner shop').waitFor({ timeout: 20000 });

  await t.test('an expense added by keyboard only', async () => {
    await page.locator('#screen-title').click();
    await page.keyboard.press('Control+Enter');
    const amount = page.getByLabel('Amount in dollars');
    await amount.waitFor();
    assert.ok(await amount.evaluate((el) => el === document.activeElement), 'the amount takes the focus');
    await page.keyboard.type('12.34');
    await tabTo(page, page.getByPlaceholder('e.g. Woolworths, Salary...'));
    await page.keyboard.type('Bakery run');
    await page.screenshot({ path: artifactPath('transactions', 'editor.png') });
    await page.keyboard.press('Control+Enter');
    await rowOf(page, 'Bakery run').waitFor();
    assert.equal(await page.locator('.tx-modal').count(), 0, 'the editor closed');
    assert.equal(await rowOf(page, 'Bakery run').locator('.tx-amount-cell').textContent(), '-$12.34');
    await page.locator('#oxbel-toast').filter({ hasText: 'Transaction added' }).waitFor();
    assert.equal(await page.locator('#oxbel-toast').textContent(), 'Transaction added');
  });

  await t.test('a refused amount keeps the form, an edited one is saved', async () => {
    await rowOf(page, 'Bakery run').getByRole('button', { name: 'Edit' }).click();
    const amount = page.getByLabel('Amount in dollars');
    await amount.fill('10.005');
    await page.keyboard.press('Control+Enter');
    assert.equal(await page.getByRole('alert').textContent(), 'Enter the amount to the cent, with at most two decimal places.');
    await amount.fill('15');
    await page.keyboard.press('Control+Enter');
    await page.locator('.tx-modal').waitFor({ state: 'detached' });
    // The list is asked for afresh once the editor has closed; wait for it rather than race it.
    const edited = rowOf(page, 'Bakery run').locator('.tx-amount-cell');
    await edited.filter({ hasText: '-$15.00' }).waitFor({ timeout: 10000 });
    assert.equal(await edited.textContent(), '-$15.00');
  });

  await t.test('deleted after the confirmation, back with Ctrl+Z', async () => {
    await rowOf(page, 'Bakery run').getByRole('button', { name: 'Delete' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.match(await dialog.textContent(), /Delete this transaction\? Tip: press and hold the cross/);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await rowOf(page, 'Bakery run').waitFor({ state: 'detached' });
    await page.locator('#screen-title').click();
    await page.keyboard.press('Control+z');
    await rowOf(page, 'Bakery run').waitFor();
    assert.equal(await rowOf(page, 'Bakery run').locator('.tx-amount-cell').textContent(), '-$15.00');
  });

  await t.test('a stored filter naming a missing account resets', async () => {
    await invokeIn(page, 'view_state_set', { key: 'transactions.account', value: 'gone' });
    await invokeIn(page, 'view_state_set', { key: 'transactions.filtersOpen', value: true });
    await page.locator('.sidebar').getByText('Overview').click();
    await page.locator('.sidebar').getByText('Transactions').click();
    const account = page.getByRole('combobox', { name: 'Account' });
    await account.waitFor();
    assert.equal(await account.getAttribute('data-value'), '');
    assert.equal(await account.textContent(), 'All accounts▾');
    assert.equal(await page.locator('.tx-toolbar .badge').count(), 0);
    assert.equal(await invokeIn(page, 'view_state_get', { key: 'transactions.account' }), '', 'written back');
    assert.equal(await page.locator('tr.tx-row').count(), 2);
  });

  await t.test('the Unassigned pill files the row under a profile', async () => {
    await rowOf(page, 'Bakery run').getByRole('button', { name: 'Unassigned' }).click();
    await page.getByRole('menuitem', { name: 'Contractor' }).click();
    await rowOf(page, 'Bakery run').locator('.pill.profile-contractor').waitFor();
    assert.equal(await page.getByRole('menu').count(), 0, 'the menu closed');
  });

  await t.test('the date column cycles the format', async () => {
    const header = page.getByRole('button', { name: 'Date', exact: true });
    const date = rowOf(page, 'Corner shop').locator('.tx-date .full');
    assert.match(await header.getAttribute('title'), /^Date format: ISO /);
    assert.equal(await date.textContent(), today());
    await header.click();
    await page.waitForFunction(() => document.querySelector('.date-head')?.getAttribute('title')?.startsWith('Date format: Day first'));
    const [y, m, d] = today().split('-');
    const month = new Date(Number(y), Number(m) - 1, 1).toLocaleString('en-AU', { month: 'short' }).slice(0, 3);
    assert.equal(await date.textContent(), `${Number(d)} ${month} ${y}`);
    assert.equal(await invokeIn(page, 'pref_get', { key: 'oxbel_date_format' }), 'dmy');
    await page.screenshot({ path: artifactPath('transactions', 'transactions.png') });
  });

  assert.deepEqual(violations, []);
});
