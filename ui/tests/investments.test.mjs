// The Investments screen in Debian's chromium against browser mode: a broker's trade file is
// imported into a new investing account, part of the holding is sold with the sale's preview, and
// the sale's capital gain reaches the tax estimate. Screenshots in test-artifacts/investments/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { artifactPath, invokeIn, launchBrowser, scratchFolder, startServing } from './support.mjs';
import { join } from 'node:path';

const fixture = fileURLToPath(new URL('./fixtures/trades.csv', import.meta.url));

test('a trade file imported, part sold with the preview, and the gain in the estimate', { timeout: 120000 }, async (t) => {
  const scratch = scratchFolder(t);
  const { address } = await startServing(t, join(scratch, 'data'));
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(address);
  await page.locator('.sidebar').waitFor({ timeout: 20000 });
  await invokeIn(page, 'bank_save', { name: 'Broking', bubble: 'BR', color: '#336699' });
  const bankId = (await invokeIn(page, 'accounts_view', {})).banks[0].id;
  const form = await invokeIn(page, 'account_editor', { bankId });
  await invokeIn(page, 'account_save', { id: form.id, bankId, name: 'Broker', note: '', kind: 'invest', dueDay: '', balance: '0', balanceDate: form.balanceDate });

  await page.locator('.sidebar').getByText('Investments', { exact: true }).click();
  const account = page.locator('.invest-account').filter({ hasText: 'Broker' });
  await account.waitFor({ timeout: 20000 });

  await account.getByRole('button', { name: 'Import trades' }).click();
  const importDialog = page.getByRole('dialog', { name: 'Import trades' });
  await importDialog.locator('input[type=file]').setInputFiles(fixture);
  await importDialog.getByText('2 purchases · 1 new holding (BHP) · 1 holding now open').waitFor();
  await importDialog.getByRole('button', { name: 'Add to my holdings' }).click();
  await importDialog.waitFor({ state: 'detached' });
  const row = account.locator('tbody tr').filter({ hasText: 'BHP' });
  assert.match(await row.textContent(), /200/);

  // The answers to the questions asked before the fees were typed are held back, so they come in
  // after the newest one: the preview must keep showing the newest.
  const heldBack = [];
  await page.route('**/invoke/invest_sale_preview', (route) => {
    if (JSON.parse(route.request().postData()).fees !== '') return route.continue();
    const answered = new Promise((resolve) => setTimeout(resolve, 1000)).then(() => route.continue());
    heldBack.push(answered);
    return answered;
  });
  await row.getByRole('button', { name: 'Record a sale' }).click();
  const sell = page.getByRole('dialog', { name: 'Sell BHP' });
  await sell.getByLabel('Units sold').fill('150');
  await sell.getByLabel('Sale price ($ per unit)').fill('15');
  await sell.getByLabel('Brokerage / fees ($)').fill('30');
  const preview = sell.getByLabel('Sale preview');
  await preview.getByText('+$595.00').waitFor();
  await Promise.all(heldBack);
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
  assert.ok(heldBack.length > 0, 'an earlier question was held back');
  assert.match(await preview.textContent(), /Proceeds\s*\$2,220\.00/);
  assert.match(await preview.textContent(), /\$595\.00 eligible for the 50% CGT discount/);
  await page.screenshot({ path: artifactPath('investments', 'sale-preview.png'), fullPage: true });
  await sell.getByRole('button', { name: 'Record sale' }).click();
  await sell.waitFor({ state: 'detached' });
  assert.match(await row.textContent(), /50/);

  await page.locator('.sidebar').getByText('Tax', { exact: true }).click();
  const side = page.locator('.tax-side');
  await side.waitFor({ timeout: 20000 });
  // All 150 units were held over twelve months: half the $595.00 gain is taxed.
  assert.match(await side.textContent(), /Net capital gain\$297\.50/);
  await page.screenshot({ path: artifactPath('investments', 'tax-estimate.png'), fullPage: true });
});
