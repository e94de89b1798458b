// The import review in Debian's chromium against browser mode: bank rows waiting in an
// "import-review" notice open from the Inbox, a twin is merged in the review mode (the toast says
// so, the bank row carries what the user wrote), and the notice
// goes once the rows are in; a cancelled review keeps the notice and its rows.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invokeIn, openWithLedger } from './support.mjs';

const key = 'import-review:conn1';

/** A ledger with one everyday account and the coffee the user typed in by hand. */
function backup() {
  return JSON.stringify({
    accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
    transactions: [
      {
        id: 'typed1',
        date: '2025-03-09',
        type: 'expense',
        amount: 45,
        category: 'Food & Drink',
        categorySource: 'user',
        description: 'Cafe Luna',
        notes: 'with Sam',
        account: 'acc1',
        profile: 'Personal',
      },
    ],
  });
}

/** The notice a bank sync leaves: the coffee's twin from the bank and one new row. */
function notices() {
  const bankRow = (id, date, amount, description) => ({
    id,
    date,
    type: 'expense',
    amount,
    description,
    account: 'acc1',
    category: 'Other',
    categorySource: 'auto',
    profile: 'Personal',
    bankTxId: `tx-${id}`,
  });
  return JSON.stringify([
    {
      id: `import-review-${key}`,
      type: 'import-review',
      data: {
        key,
        summary: '2 new trans',
        icon: 'compare',
        incoming: [bankRow('bank1', '2025-03-10', 45, 'CAFE LUNA SYDNEY'), bankRow('bank2', '2025-03-10', 12.5, 'BAKERY')],
      },
      read: false,
      ts: '2025-03-10T08:00:00.000Z',
    },
  ]);
}

async function openFromInbox(page) {
  await page.locator('[data-tour="nav-inbox"]').first().click();
  const row = page.locator('.inbox-row').filter({ hasText: 'New imports to review' });
  await row.waitFor({ timeout: 20000 });
  assert.match(await row.textContent(), /2 new trans/);
  await row.click();
  await page.locator('main[data-section="settings"]').waitFor();
  return page.getByRole('dialog', { name: 'Merge what you’ve already entered?' });
}

test('bank rows from an Inbox notice: a cancelled review keeps them, a merged twin clears the notice', { timeout: 150000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup());
  await invokeIn(page, 'pref_set', { key: 'oxbel_notices', value: notices() });
  await page.reload();

  let choose = await openFromInbox(page);
  await choose.getByText('Your bank sent 2 transactions, and 1 of them look like ones you typed in yourself.').waitFor();
  await page.keyboard.press('Escape');
  await choose.waitFor({ state: 'detached' });
  const kept = await invokeIn(page, 'inbox_view');
  assert.deepEqual(kept.rows.filter((r) => r.review).map((r) => r.key), [key], 'cancelling keeps the rows waiting');

  choose = await openFromInbox(page);
  await choose.getByRole('button', { name: 'Let me check each one (1)' }).click();
  const pair = page.getByRole('dialog', { name: 'Same transaction?' });
  await pair.getByText('1 of 1', { exact: true }).waitFor();
  await pair.getByText('67% match', { exact: true }).waitFor();
  assert.match(await pair.locator('section[aria-label="Yours"]').textContent(), /Cafe Luna.*\$45\.00 · Everyday.*Food & Drink.*Personal.*“with Sam”/);
  assert.match(await pair.locator('section[aria-label="Synced"]').textContent(), /CAFE LUNA SYDNEY/);
  await pair.getByRole('button', { name: 'Merge' }).click();
  await pair.waitFor({ state: 'detached' });

  const toast = page.locator('#oxbel-toast').filter({ hasText: 'Imported 2 transactions' });
  await toast.waitFor();
  assert.equal(await toast.textContent(), 'Imported 2 transactions · merged 1 you’d entered by hand');

  const after = await invokeIn(page, 'inbox_view');
  assert.deepEqual(after.rows.filter((r) => r.review), [], 'the notice goes once its rows are in');
  await page.locator('[data-tour="nav-inbox"]').first().click();
  await page.locator('.inbox-row').first().waitFor();
  assert.equal(await page.locator('.inbox-row').filter({ hasText: 'New imports to review' }).count(), 0);

  const merged = (await invokeIn(page, 'transaction_editor', { id: 'bank1' })).form;
  assert.equal(merged.description, 'CAFE LUNA SYDNEY', 'the bank keeps its own record');
  assert.equal(merged.category, 'Food & Drink', 'the category moved onto the bank row');
  assert.equal(merged.notes, 'with Sam', 'and the notes too');
  await assert.rejects(invokeIn(page, 'transaction_detail', { id: 'typed1' }), 'the typed copy is gone');
  assert.equal((await invokeIn(page, 'transaction_editor', { id: 'bank2' })).form.description, 'BAKERY');
  assert.deepEqual(violations, []);
});
