// The statement import dialog and the review decks in Debian's chromium against browser mode: a
// CSV whose description column the detection cannot find is mapped by hand and imported, and its
// rows show on the transactions screen; the other leg of a transfer, imported from a second file
// into another account, opens the transfer review with the pair, and linking it takes both legs
// out of spending and income; the "Unassigned" entry then opens the categorising deck for a
// merchant just imported, and the triage deck for rows without an account. A file too large for a
// statement is refused before it is read. Screenshots in
// test-artifacts/import/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { artifactPath, invokeIn, openSettingsSection, openWithLedger, scratchFolder } from './support.mjs';

/** Day `day` of this month on this machine (the host's clock), as DD/MM/YYYY. */
function thisMonthDay(day) {
  const now = new Date();
  return `${day}/${String(now.getMonth() + 1).padStart(2, '0')}/${now.getFullYear()}`;
}

const backup = JSON.stringify({
  accounts: [
    { id: 'everyday', name: 'Everyday', short: 'EVD', type: 'bank' },
    { id: 'saver', name: 'Saver', short: 'SAV', type: 'bank' },
  ],
  transactions: [],
});

const metric = async (page, label) => {
  const view = await invokeIn(page, 'dashboard_view');
  return view.metrics.find((m) => m.label === label)?.value;
};

async function chooseFile(page, name, text) {
  await page.locator('.modal input[type=file]').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
}

test('a statement imported through the dialog, and its transfer linked', { timeout: 150000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup);
  await openSettingsSection(page, 'Data');

  await t.test('a file too large for a statement is refused before the page reads it', async () => {
    // Sparse: 65 MB on paper, no disk; the browser is handed the path and reads only if asked.
    const huge = path.join(scratchFolder(t), 'huge.csv');
    fs.closeSync(fs.openSync(huge, 'w'));
    fs.truncateSync(huge, 65 * 1024 * 1024);
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Import' });
    await dialog.waitFor();
    const asked = [];
    const record = (request) => asked.push(new URL(request.url()).pathname);
    page.on('request', record);
    await page.locator('.modal input[type=file]').setInputFiles(huge);
    await dialog.locator('.import-message').filter({ hasText: 'That file is larger than 64 MB, too large for a bank statement.' }).waitFor();
    page.off('request', record);
    assert.ok(asked.includes('/invoke/import_check'), asked.join(' '));
    assert.ok(!asked.includes('/invoke/import_open'), 'the file was never read and sent');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
  });

  await t.test('a column the detection missed is mapped by hand, then the rows import', async () => {
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Import' });
    await dialog.waitFor();
    // The references hold no letters, so nothing reads as a description.
    await chooseFile(page, 'everyday.csv', `Date,Amount,Ref\r\n${thisMonthDay('01')},-120.00,#4471\r\n${thisMonthDay('01')},-4.50,#4472\r\n`);
    await dialog.locator('.import-message').filter({ hasText: "Couldn't identify: description" }).waitFor();
    assert.equal(await dialog.locator('select[name=description]').inputValue(), '-1');
    await dialog.locator('select[name=description]').selectOption({ label: '3. Ref' });
    await dialog.locator('select').first().selectOption({ label: 'Everyday' });
    await dialog.locator('.fresh-count').filter({ hasText: '2' }).waitFor();
    assert.match(await dialog.locator('.import-preview').textContent(), /Out \$124\.50/);
    await page.screenshot({ path: artifactPath('import', 'dialog-mapped.png') });
    await dialog.getByRole('button', { name: 'Import 2' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('#oxbel-toast').filter({ hasText: 'Imported 2 transactions' }).waitFor();
    const recent = (await invokeIn(page, 'dashboard_view')).recent.map((r) => r.description).sort();
    assert.deepEqual(recent, ['#4471', '#4472']);
    assert.equal(await metric(page, 'Spent'), '$125');

    // And on the transactions screen, as the user would look for them.
    await page.locator('.sidebar').getByText('Transactions').click();
    for (const [reference, amount] of [['#4471', '-$120.00'], ['#4472', '-$4.50']]) {
      const row = page.locator('tr.tx-row').filter({ hasText: reference });
      await row.waitFor({ timeout: 20000 });
      assert.equal(await row.locator('.tx-amount-cell').textContent(), amount);
    }
    await openSettingsSection(page, 'Data');
  });

  await t.test('the other leg in a second file opens the transfer review with the pair', async () => {
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Import' });
    await chooseFile(page, 'saver.csv', `Date,Description,Amount\n${thisMonthDay('02')},From everyday,120.00\n`);
    await dialog.locator('select').first().selectOption({ label: 'Saver' });
    await dialog.getByRole('button', { name: 'Import 1' }).click();

    const review = page.getByRole('dialog', { name: 'Transfers between your accounts' });
    await review.waitFor();
    const pairs = review.locator('.review-pair');
    await pairs.first().waitFor();
    assert.equal(await pairs.count(), 1);
    assert.match(await pairs.locator('.review-out').textContent(), /^Out: Expense · .* · Everyday · #4471 · −\$120\.00$/);
    assert.match(await pairs.locator('.review-in').textContent(), /^In: Income · .* · Saver · From everyday · \+\$120\.00$/);
    assert.equal(await pairs.locator('.review-gap').textContent(), '1d apart');
    await page.screenshot({ path: artifactPath('import', 'transfer-review.png') });

    await review.getByRole('button', { name: 'Link 1 transfer' }).click();
    await review.waitFor({ state: 'detached' });
    await page.locator('#oxbel-toast').filter({ hasText: 'Linked 1 transfer · excluded from income and spending' }).waitFor();
    assert.equal(await metric(page, 'Spent'), '$5');
    assert.equal(await metric(page, 'Income'), '$0');
  });

  await t.test('a merchant waiting for a category opens the categorising deck from the Unassigned entry', async () => {
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Import' });
    await chooseFile(page, 'cafe.csv', `Date,Description,Amount\n${thisMonthDay('03')},CAFE LUNA 12,-3.00\n${thisMonthDay('04')},CAFE LUNA 12,-3.00\n`);
    await dialog.locator('select').first().selectOption({ label: 'Everyday' });
    await dialog.getByRole('button', { name: 'Import 2' }).click();
    await dialog.waitFor({ state: 'detached' });

    const entry = page.locator('.sidebar').getByRole('button', { name: /Unassigned/ });
    await entry.locator('.badge').waitFor();
    await entry.click();
    const deck = page.getByRole('dialog', { name: 'Categorise by merchant' });
    await deck.locator('.deck-summary').filter({ hasText: '2 transactions · $6.00' }).waitFor();
    assert.match(await deck.locator('.deck-count').textContent(), /^1 of 1 merchant\s*$/);
    await page.screenshot({ path: artifactPath('import', 'category-deck.png') });
    await page.keyboard.press('1');
    await deck.locator('.deck-end').waitFor();
    assert.equal(await deck.locator('.deck-end h3').textContent(), '1 merchant sorted');
    await page.keyboard.press('Escape');
    await deck.waitFor({ state: 'detached' });
    await page.locator('#oxbel-toast').filter({ hasText: '2 transactions categorised. Undo is available.' }).waitFor();
    await entry.locator('.badge').waitFor({ state: 'detached' });
  });

  await t.test('rows without an account are filed into a new account made in the triage deck', async () => {
    const row = (id, day) => ({ id, date: thisMonthDay(day).split('/').reverse().join('-'), type: 'expense', amount: 7,
      account: 'Unassigned', profile: 'Personal', description: `Market ${id}` });
    await invokeIn(page, 'owner_restore', { text: JSON.stringify({ transactions: [row('u1', '05'), row('u2', '06')] }) });
    const entry = page.locator('.sidebar').getByRole('button', { name: /Unassigned/ });
    await entry.locator('.badge.amber').waitFor();
    await entry.click();
    const deck = page.getByRole('dialog', { name: 'File into accounts' });
    await deck.locator('.deck-count').filter({ hasText: /^1 of 2/ }).waitFor();
    await deck.getByRole('button', { name: '+ New account' }).click();
    await deck.getByPlaceholder('Account name').pressSequentially('Everyday');
    await deck.getByRole('button', { name: 'Add', exact: true }).click();
    await deck.locator('.warn').filter({ hasText: 'There is already an account called "Everyday".' }).waitFor();
    await deck.getByPlaceholder('Account name').fill('Cash tin');
    await deck.getByRole('button', { name: 'Add', exact: true }).click();
    await deck.locator('.deck-count').filter({ hasText: /^2 of 2/ }).waitFor();
    await page.keyboard.press('s');
    await deck.locator('.deck-end h3').filter({ hasText: '1 ready to file' }).waitFor();
    await page.screenshot({ path: artifactPath('import', 'triage-deck.png') });
    await page.keyboard.press('Escape');
    await deck.waitFor({ state: 'detached' });
    await page.locator('#oxbel-toast').filter({ hasText: '1 transaction filed. Undo is available.' }).waitFor();
  });

  assert.deepEqual(violations, []);
});
