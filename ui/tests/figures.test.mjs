// Figures and texts the core works out, as the user meets them in Debian's chromium against
// browser mode: last month's goal shortfall follows a row imported late; one import's same-day
// rows keep the file's order; month headings follow the chosen date format; a limit written as
// 1e12 is taken; a financial year without rows says so and offers "All time"; the empty monthly
// chart's axis labels are distinct. Screenshots in test-artifacts/figures/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, invokeIn, openSettingsSection, openWithLedger } from './support.mjs';

const pad = (n) => String(n).padStart(2, '0');

/** This month and last month on this machine (the host's clock), as {year, month}. */
function months() {
  const now = new Date();
  const last = new Date(now.getFullYear(), now.getMonth() - 1, 1);
  return {
    now: { year: now.getFullYear(), month: now.getMonth() + 1 },
    last: { year: last.getFullYear(), month: last.getMonth() + 1 },
  };
}

const iso = ({ year, month }, day) => `${year}-${pad(month)}-${pad(day)}`;
const dayFirst = ({ year, month }, day) => `${pad(day)}/${pad(month)}/${year}`;

/** The financial year (July to June) that holds today, as its label: FY 2026-27. */
function currentFinancialYear() {
  const now = new Date();
  const start = now.getMonth() >= 6 ? now.getFullYear() : now.getFullYear() - 1;
  return `FY ${start}-${pad((start + 1) % 100)}`;
}

const rowOf = (page, description) => page.locator('tr.tx-row').filter({ hasText: description });

async function openScreen(page, name, ready) {
  await page.locator('.sidebar').getByText(name, { exact: true }).click();
  await ready.waitFor({ timeout: 20000 });
}

/** Imports `csv` into Everyday through the import dialog, as the user does; `count` rows are new. */
async function importStatement(page, csv, count) {
  await openSettingsSection(page, 'Data');
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await dialog.waitFor();
  await page.locator('.modal input[type=file]').setInputFiles({ name: 'statement.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
  await dialog.locator('select').first().selectOption({ label: 'Everyday' });
  await dialog.locator('.fresh-count').filter({ hasText: String(count) }).waitFor();
  await dialog.getByRole('button', { name: `Import ${count}` }).click();
  await dialog.waitFor({ state: 'detached' });
}

test('figures that follow the ledger', { timeout: 150000 }, async (t) => {
  const { now, last } = months();
  const { page, violations } = await openWithLedger(
    t,
    JSON.stringify({
      accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'bank' }],
      transactions: [
        { id: '00000000001aa', date: iso(last, 5), type: 'income', amount: 1000, category: 'Income', description: 'Pay', account: 'acc1', profile: 'Personal' },
        { id: '00000000001ab', date: iso(now, 2), type: 'income', amount: 2000, category: 'Income', description: 'Pay', account: 'acc1', profile: 'Personal' },
      ],
    }),
    { viewport: { width: 1280, height: 1900 } },
  );
  const shops = ['Shop 5', 'Shop 2', 'Shop 8', 'Shop 1', 'Shop 7', 'Shop 3', 'Shop 6', 'Shop 4'];

  await t.test("last month's shortfall follows a row of last month imported late", async () => {
    const basis = page.locator('.goal-card > p.muted');
    await basis.waitFor({ timeout: 20000 });
    // Last month: 1,000 earned and nothing put aside leaves 250 + 250 short.
    assert.equal(await basis.textContent(), 'Based on $2,000 income this month · $500 rolled over');

    const csv = ['Date,Amount,Description', `${dayFirst(last, 20)},400.00,Late pay`]
      .concat(shops.map((shop, i) => `${dayFirst(now, 1)},-${i + 1}.00,${shop}`))
      .join('\r\n');
    await importStatement(page, `${csv}\r\n`, 9);
    const late = (await invokeIn(page, 'transactions_view', { changes: { fy: '', search: 'Late pay' } })).rows[0];
    assert.equal(late?.tone, 'in', 'the late row is income');

    await openScreen(page, 'Overview', basis);
    // Now 1,400 earned: 350 + 350 short.
    await basis.filter({ hasText: '$700 rolled over' }).waitFor({ timeout: 10000 });
  });

  await t.test("one import's same-day rows keep the file's order", async () => {
    await invokeIn(page, 'view_state_set', { key: 'transactions.fy', value: '' });
    await invokeIn(page, 'view_state_set', { key: 'transactions.search', value: '' });
    await openScreen(page, 'Transactions', rowOf(page, 'Shop 1'));
    const listed = (await page.locator('tr.tx-row .tx-desc').allTextContents()).map((d) => d.match(/Shop \d/)?.[0]).filter(Boolean);
    assert.deepEqual(listed, shops);
  });

  await t.test('month headings follow the chosen date format', async () => {
    const heading = page.locator('.month-card h3').first();
    assert.equal(await heading.textContent(), `${now.year}-${pad(now.month)}`);
    await page.getByRole('button', { name: 'Date', exact: true }).click();
    const monthName = new Date(now.year, now.month - 1, 1).toLocaleString('en-AU', { month: 'long' });
    await heading.filter({ hasText: `${monthName} ${now.year}` }).waitFor({ timeout: 10000 });
    await page.screenshot({ path: artifactPath('figures', 'month-headings.png') });
  });

  await t.test('a limit written as 1e12 is taken, as the editor takes it', async () => {
    await openScreen(page, 'Budget caps', page.locator('.set-cap'));
    await page.locator('.set-cap select').first().selectOption('Groceries');
    await page.locator('.set-cap select').nth(1).selectOption('month');
    await page.getByPlaceholder('e.g. 150').fill('1e12');
    await page.getByRole('button', { name: 'Set', exact: true }).click();
    await page.locator('.cap-card[data-category="Groceries"]').waitFor({ timeout: 10000 });
    const cap = (await invokeIn(page, 'budget_caps_view')).cards.find((c) => c.category === 'Groceries');
    assert.match(cap.of, /this month$/);

    await page.getByPlaceholder('e.g. 150').fill('0');
    await page.getByRole('button', { name: 'Set', exact: true }).click();
    await page.locator('#oxbel-toast').filter({ hasText: 'Amount must be a positive number.' }).waitFor();
  });

  assert.deepEqual(violations, []);
});

test('a ledger with no rows in this financial year', { timeout: 110000 }, async (t) => {
  const rows = ['2019-10-05', '2019-10-09', '2020-02-14'].map((date, i) => ({
    id: `00000000001a${i}`, date, type: 'expense', amount: 10 + i, category: 'Groceries', description: `Market ${i}`, account: 'acc1', profile: 'Personal',
  }));
  const { page, violations } = await openWithLedger(
    t,
    JSON.stringify({ accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'bank' }], transactions: rows }),
    { viewport: { width: 1280, height: 1900 } },
  );

  await t.test('the empty monthly chart labels its axis without repeats', async () => {
    // What the chart writes on its canvas, as the user sees it.
    await page.context().addInitScript(() => {
      window.drawnTexts = [];
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        window.drawnTexts.push(String(text));
        return fillText.call(this, text, ...rest);
      };
    });
    await page.reload();
    await page.locator('.monthly-box canvas').waitFor({ timeout: 20000 });
    await page.waitForFunction(() => window.drawnTexts.some((text) => text.startsWith('$')));
    const labels = await page.evaluate(() => [...new Set(window.drawnTexts.filter((text) => text.startsWith('$')))]);
    assert.deepEqual(labels.sort(), ['$0', '$100', '$50']);
    await page.locator('.monthly-card').screenshot({ path: artifactPath('figures', 'empty-chart.png') });
  });

  await t.test('an empty financial year says so and offers All time', async () => {
    await openScreen(page, 'Transactions', page.locator('.tx-empty'));
    assert.equal(await page.locator('.tx-empty p').textContent(), `${currentFinancialYear()} has no transactions. 3 are in other years.`);
    await page.screenshot({ path: artifactPath('figures', 'empty-year.png') });
    await page.locator('.tx-empty').getByRole('button', { name: 'All time' }).click();
    await rowOf(page, 'Market 0').waitFor({ timeout: 10000 });
    assert.equal(await page.locator('tr.tx-row').count(), 3);
    assert.equal(await page.locator('.subtitle').textContent(), 'All time · 3 transactions');
  });

  assert.deepEqual(violations, []);
});
