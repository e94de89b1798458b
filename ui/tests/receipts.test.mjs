// Receipt images in the page: a picture attached in the editor is shrunk by the host, stored, listed
// on the Receipts screen by month and shown in the viewer; "Remove" takes it off its row.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openWithLedger } from './support.mjs';
import { png } from './support/images.mjs';

function today() {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
}

const backup = JSON.stringify({
  accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
  transactions: [
    { id: '00000000001aa', date: today(), type: 'expense', amount: 64.5, category: 'Shopping', description: 'Stationery', account: 'acc1', profile: 'Personal', deductible: true },
  ],
});

test('an image attached in the editor is listed on the Receipts screen and shown in its viewer', { timeout: 120000 }, async (t) => {
  const { page } = await openWithLedger(t, backup);
  await page.locator('.sidebar').getByText('Transactions').click();
  const row = page.locator('tr.tx-row').filter({ hasText: 'Stationery' });
  await row.getByRole('button', { name: 'Edit' }).click();
  const editor = page.locator('.tx-modal');
  await editor.locator('input[type=file]').setInputFiles({ name: 'shop.png', mimeType: 'image/png', buffer: png(2400, 1200) });
  const preview = editor.getByAltText('Receipt preview');
  await preview.waitFor({ timeout: 20000 });
  assert.match(await preview.getAttribute('src'), /^data:image\/jpeg;base64,/, 'the host shrank it to a JPEG');
  assert.equal(await preview.evaluate((img) => img.naturalWidth), 1600);
  await editor.getByRole('button', { name: 'Save changes' }).click();
  await editor.waitFor({ state: 'detached', timeout: 20000 });

  await row.getByRole('button', { name: 'View receipt' }).click();
  const shown = page.locator('.receipt-viewer img');
  await shown.waitFor({ timeout: 20000 });
  await page.keyboard.press('Escape');

  await page.locator('.sidebar').getByText('Receipts').click();
  await page.locator('main #screen-title').getByText('Receipts', { exact: true }).waitFor();
  await page.getByText('1 receipt across 1 month').waitFor();
  const month = page.locator('.receipts-month-head');
  assert.match(await month.textContent(), /1 receipt · 1 deductible/);
  assert.equal(await month.getAttribute('aria-expanded'), 'false', 'months start collapsed');
  await month.click();
  await page.locator('.receipts-row').filter({ hasText: 'Stationery' }).click();
  const viewer = page.locator('.receipt-viewer');
  await viewer.locator('img').waitFor({ timeout: 20000 });
  assert.match(await viewer.textContent(), /\$64\.50/);
  await viewer.getByRole('button', { name: 'Download' }).waitFor();

  await viewer.getByRole('button', { name: 'Remove' }).click();
  await viewer.waitFor({ state: 'detached' });
  await page.getByText('No receipts yet.').waitFor({ timeout: 10000 });
});
