// The Overview and Budget caps screens in Debian's chromium against browser mode: a small full
// backup restored through the owner shows its month on the dashboard, and a cap set on the caps
// screen reports what was spent. Screenshots in light and dark are kept in test-artifacts/dashboard/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, invokeIn, openWithLedger } from './support.mjs';

/** Calls a command from inside the page, as the page itself would; rejects with its error text. */
/** Today's month on this machine (the host's clock), as YYYY-MM. */
function thisMonth() {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}`;
}

/** A full backup: one everyday account, pay of 3,000 and spending of 421 this month. */
function backup() {
  const month = thisMonth();
  const tx = (id, day, type, amount, category, description) => ({
    id, date: `${month}-${day}`, type, amount, category, description, account: 'acc1', profile: 'Personal',
  });
  return JSON.stringify({
    accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit', balance: 500, balanceDate: `${month}-01` }],
    transactions: [
      tx('t1', '01', 'income', 3000, 'Income', 'Salary'),
      tx('t2', '02', 'expense', 300, 'Groceries', 'Market'),
      tx('t3', '02', 'expense', 120.5, 'Food & Drink', 'Cafe'),
      tx('t4', '01', 'expense', 0.5, 'Transport', 'Bus'),
    ],
  });
}

const metric = (page, label) =>
  page.locator('.metric').filter({ has: page.locator('.label', { hasText: new RegExp(`^${label}$`) }) }).locator('.value');

test('the dashboard and the caps screen', { timeout: 110000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup(), { viewport: { width: 1280, height: 1900 } });

  await t.test('the restored month shows its income, spent and net flow', async () => {
    await page.locator('.metric').first().waitFor({ timeout: 20000 });
    assert.equal(await metric(page, 'Total balance').textContent(), '$3,079');
    assert.equal(await metric(page, 'Income').textContent(), '$3,000');
    assert.equal(await metric(page, 'Spent').textContent(), '$421');
    assert.equal(await metric(page, 'Net flow').textContent(), '+$2,579');
    assert.equal(await page.locator('table.recent tbody tr').count(), 4);
    assert.equal(await page.locator('.monthly-box canvas').count(), 1);
  });

  await t.test('light and dark', async () => {
    for (const theme of ['dark', 'light']) {
      await invokeIn(page, 'set_theme', { theme });
      await page.reload();
      await page.locator('.metric').first().waitFor({ timeout: 20000 });
      await page.waitForTimeout(300);  // let the charts draw
      await page.screenshot({ path: artifactPath('dashboard', `overview-${theme}.png`) });
    }
  });

  await t.test('a cap set on the caps screen shows what was spent, and a refused limit changes nothing', async () => {
    await page.locator('.sidebar').getByText('Budget caps').click();
    await page.locator('.set-cap').waitFor({ timeout: 20000 });
    await page.locator('.set-cap select').first().selectOption('Groceries');
    await page.locator('.set-cap select').nth(1).selectOption('month');
    await page.getByPlaceholder('e.g. 150').fill('250');
    await page.getByRole('button', { name: 'Set', exact: true }).click();
    const card = page.locator('.cap-card[data-category="Groceries"]');
    await card.waitFor();
    assert.match(await card.locator('.cap-spent').textContent(), /^\$300\.00 of \$250\.00 this month$/);
    assert.equal(await page.locator('.over-panel h2').textContent(), '1 cap over the limit');

    await page.getByPlaceholder('e.g. 150').fill('0');
    await page.getByRole('button', { name: 'Set', exact: true }).click();
    await page.waitForTimeout(300);
    assert.match(await card.locator('.cap-spent').textContent(), /of \$250\.00 this month$/);
    await page.screenshot({ path: artifactPath('dashboard', 'budgets-light.png') });
  });

  assert.deepEqual(violations, []);
});
