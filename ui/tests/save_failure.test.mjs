// A save the database refuses: the page said nothing (the owner's toast reached only standard error,
// and the editor announced "Transaction added"). Now the page shows "Could not save to the local
// database…", the change stays on screen, and the next successful save stores it with the next edit.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { join } from 'node:path';
import { test } from 'node:test';
import { openWithLedger, startServing } from './support.mjs';

const saveFailed = 'Could not save to the local database. Export a backup now.';

function today() {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
}

const backup = JSON.stringify({
  accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
  transactions: [
    { id: '00000000001aa', date: today(), type: 'expense', amount: 3, category: 'Groceries', description: 'Corner shop', account: 'acc1', profile: 'Personal' },
  ],
});

/** Another connection holding the database's write lock until `release()`, or until `t` ends. */
async function holdWriteLock(t, database) {
  const shell = spawn('sqlite3', [database], { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = once(shell, 'exit');
  t.after(() => {
    if (shell.exitCode === null && shell.signalCode === null) shell.kill();
  });
  let said = '';
  const held = new Promise((resolve) => {
    shell.stdout.on('data', (chunk) => {
      said += chunk;
      if (said.includes('held')) resolve();
    });
  });
  shell.stdin.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
  await held;
  return {
    release: async () => {
      shell.stdin.end('ROLLBACK;\n');
      await exited;
    },
  };
}

async function openTransactions(page, address) {
  await page.goto(address);
  await page.locator('main .screen').first().waitFor({ timeout: 20000 });
  await page.locator('.sidebar').getByText('Transactions').click();
}

const rowOf = (page, description) => page.locator('tr.tx-row').filter({ hasText: description });

/** Adds an expense through the editor and waits for the editor to close. */
async function addExpense(page, amount, description) {
  await page.locator('#screen-title').click();
  await page.keyboard.press('Control+Enter');
  await page.getByLabel('Amount in dollars').fill(amount);
  await page.getByPlaceholder('e.g. Woolworths, Salary...').fill(description);
  await page.keyboard.press('Control+Enter');
  await page.locator('.tx-modal').waitFor({ state: 'detached', timeout: 20000 });
}

test('a refused save shows its toast and the change is stored by the next save', { timeout: 120000 }, async (t) => {
  const { page, dataDir, stop } = await openWithLedger(t, backup);
  await page.locator('.sidebar').getByText('Transactions').click();
  await rowOf(page, 'Corner shop').waitFor({ timeout: 20000 });

  const lock = await holdWriteLock(t, join(dataDir, 'oxbel.db'));
  await addExpense(page, '12.34', 'Bakery run');
  const toast = page.locator('#oxbel-toast');
  await toast.filter({ hasText: saveFailed }).waitFor({ timeout: 5000 });
  await rowOf(page, 'Bakery run').waitFor({ timeout: 10000 });
  await page.waitForTimeout(500); // a later toast would have replaced it by now
  assert.equal(await toast.textContent(), saveFailed, 'nothing announces the refused change as saved');

  await lock.release();
  await addExpense(page, '5', 'Second edit');
  await toast.filter({ hasText: 'Transaction added' }).waitFor();
  await stop();

  const again = await startServing(t, dataDir);
  await openTransactions(page, again.address);
  await rowOf(page, 'Corner shop').waitFor({ timeout: 20000 });
  for (const description of ['Bakery run', 'Second edit'])
    assert.equal(await rowOf(page, description).count(), 1, `${description} was stored once`);
});
