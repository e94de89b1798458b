// A token connection from end to end, in Debian's chromium against browser mode and a loopback
// stand-in of the token bank: the connection added in Settings › Connections, its run reading
// every page, the rows reviewed with the user's hand-typed twin merged into the bank's row, the
// Inbox notice gone once the rows are in, and the next run asking only for what came since.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { invokeIn, openSettingsSection, openWithLedger } from './support.mjs';
import { startTokenBank } from './support/token_bank.mjs';

const token = 'up:yeah:stand-in-token-5678';

/** The coffee the user will also type in, and 119 other rows: two pages of the bank's API. */
function bankTransactions() {
  const rows = [
    { id: 'up-coffee', cents: -4500, createdAt: '2025-03-10T08:05:00+11:00', description: 'Cafe Luna', category: 'restaurants-and-cafes' },
  ];
  for (let i = 1; i < 120; i += 1) {
    const day = String(1 + (i % 9)).padStart(2, '0');
    rows.push({ id: `up-${i}`, cents: -(1000 + i), createdAt: `2025-02-${day}T12:00:00+11:00`, description: `Corner Store ${i}`, category: 'groceries' });
  }
  return rows;
}

const toastSays = (page, text) => page.locator('#oxbel-toast').filter({ hasText: text }).waitFor({ timeout: 30000 });

test('a token connection: added, run, reviewed with a twin merged, the Inbox notice cleared', { timeout: 180000 }, async (t) => {
  const bank = await startTokenBank({ token, transactions: bankTransactions(), balanceCents: 152050 });
  t.after(() => bank.stop());
  const { page, violations } = await openWithLedger(t, JSON.stringify({ accounts: [], transactions: [] }), {}, {
    OXBEL_TEST_LOOPBACK_HTTP: '1',
    OXBEL_TOKEN_BANK_URL: bank.origin,
    OXBEL_TEST_MEMORY_SECRETS: '1',
  });

  await openSettingsSection(page, 'Connections');
  await page.getByRole('button', { name: 'Add a token' }).click();
  const adding = page.getByRole('dialog', { name: 'Add API connection' });
  await adding.getByLabel('Display name').fill('My Up');
  await adding.getByLabel('API token').fill(token);
  await adding.getByRole('button', { name: 'Save connection' }).click();
  await adding.waitFor({ state: 'detached' });
  const row = page.locator('.settings-list li').filter({ hasText: 'My Up' });
  await row.getByText('API token: ••••5678').waitFor();

  // The user had typed in the coffee by hand, in the connection's account, the day before the
  // bank booked it: restored from a backup, which adds to the ledger and keeps the connection.
  const { groups } = await invokeIn(page, 'accounts_view');
  const account = groups.flatMap((g) => g.accounts).find((a) => a.name === 'My Up');
  assert.ok(account, 'adding the token made its account');
  const typed = { id: 'typed1', date: '2025-03-09', type: 'expense', amount: 45, category: 'Entertainment', categorySource: 'user', description: 'Cafe Luna', notes: 'with Sam', account: account.id, profile: 'Personal' };
  await invokeIn(page, 'owner_restore', { text: JSON.stringify({ accounts: [{ id: account.id, name: 'My Up' }], transactions: [typed] }) });
  await page.reload();
  await openSettingsSection(page, 'Connections');

  // The page's asks of how the run went are held back until it has surely ended, then let through
  // in order, so that the first ask, the one made right after the click, hands out both the toast
  // and the review: the review must open all the same.
  const held = [];
  let holding = true;
  await page.route('**/invoke/feeds_state', (route) => (holding ? held.push(route) : route.continue()));
  await row.getByRole('button', { name: 'Run' }).click();
  await new Promise((resolve) => setTimeout(resolve, 1500));
  for (const route of held) {
    await route.continue();
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  holding = false;
  await toastSays(page, 'Synced 120 new transactions.');
  const pages = bank.requests.filter((r) => r.path === '/api/v1/transactions');
  assert.deepEqual(pages.map((r) => r.query['page[after]'] ?? '0'), ['0', '1'], 'every page was read, by its absolute next link');
  assert.ok(bank.requests.every((r) => r.authorization === `Bearer ${token}`));
  const waiting = await invokeIn(page, 'inbox_view');
  assert.equal(waiting.rows.filter((r) => r.review).length, 1, 'the rows wait in an Inbox notice');

  const choose = page.getByRole('dialog', { name: 'Merge what you’ve already entered?' });
  await choose.getByText('Your bank sent 120 transactions, and 1 of them look like ones you typed in yourself.').waitFor();
  await choose.getByRole('button', { name: 'Let me check each one (1)' }).click();
  const pair = page.getByRole('dialog', { name: 'Same transaction?' });
  assert.match(await pair.locator('section[aria-label="Yours"]').textContent(), /Cafe Luna.*\$45\.00 · My Up.*Entertainment.*“with Sam”/);
  await pair.getByRole('button', { name: 'Merge' }).click();
  await pair.waitFor({ state: 'detached' });
  await toastSays(page, 'Imported 120 transactions · merged 1 you’d entered by hand');

  await assert.rejects(invokeIn(page, 'transaction_detail', { id: 'typed1' }), 'the typed copy is gone');
  await page.locator('[data-tour="nav-inbox"]').first().click();
  await page.locator('.inbox-row').first().waitFor();
  assert.equal(await page.locator('.inbox-row').filter({ hasText: 'New imports to review' }).count(), 0);
  assert.deepEqual((await invokeIn(page, 'inbox_view')).rows.filter((r) => r.review), [], 'the notice goes once its rows are in');

  // The mark moved with the applied rows: the next run asks from it and finds nothing new.
  await openSettingsSection(page, 'Connections');
  await page.locator('.settings-list li').filter({ hasText: 'My Up' }).getByRole('button', { name: 'Run' }).click();
  await toastSays(page, 'Synced 0 new transactions.');
  assert.ok(bank.requests.at(-1).query['filter[since]'], 'the second run sends its mark');
  assert.deepEqual(violations, []);
});
