// The Tax screen in Debian's chromium against browser mode: a statement imported headlessly under
// the Contractor profile gives the estimate card of its financial year; the BAS report opens on
// the screen, and its spreadsheet and printable page are saved into the (scratch) home folder,
// the page with the statement's markup-like description as text. A row of the year without a
// profile then locks it until "assign all" files it, and undo locks it again. Screenshots in
// test-artifacts/tax/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { artifactPath, invokeIn, launchBrowser, policyViolations, scratchFolder, startServing } from './support.mjs';

const fixture = fileURLToPath(new URL('./fixtures/tax_statement.csv', import.meta.url));

test('the estimate of an imported year, and a report viewed and saved', { timeout: 120000 }, async (t) => {
  const scratch = scratchFolder(t);
  const dataDir = join(scratch, 'data');
  const home = join(scratch, 'home');
  mkdirSync(home);
  const imported = spawnSync(
    process.env.OXBEL_EXECUTABLE,
    ['import', '--data-dir', dataDir, '--account', 'Everyday', '--profile', 'Contractor', fixture],
    { encoding: 'utf8' },
  );
  assert.equal(imported.status, 0, imported.stderr);

  const { address } = await startServing(t, dataDir, 0, { HOME: home });
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  const violations = policyViolations(page);
  await page.goto(address);
  await page.locator('.sidebar').getByText('Tax', { exact: true }).click();
  await page.locator('main .tax-filters').waitFor({ timeout: 20000 });

  await t.test('the estimate card of the imported year', async () => {
    await page.getByRole('combobox', { name: 'Financial year' }).click();
    await page.getByRole('option', { name: 'FY 2024-25' }).click();
    const card = page.locator('.tax-estimate');
    await card.locator('.tax-total').filter({ hasText: '$6,538.00' }).waitFor();
    assert.equal(
      await card.locator('.tax-estimate-main .muted').textContent(),
      'FY 2024-25 · $5,538.00 income tax + $1,000.00 Medicare levy · $250.00 offset applied',
    );
    assert.match(await card.locator('.tax-side').textContent(), /Marginal rate30%/);
    await page.screenshot({ path: artifactPath('tax', 'estimate.png'), fullPage: true });
  });

  await t.test('the BAS report opens on the screen', async () => {
    const bas = page.locator('.tax-report').filter({ hasText: 'BAS estimate (GST)' });
    await bas.getByRole('button', { name: 'View' }).click();
    const g1 = bas.locator('.tax-line.field').filter({ hasText: 'G1' }).first();
    await g1.waitFor();
    assert.match(await g1.textContent(), /Total sales \(GST-inclusive\)\$50,000\.00/);
    assert.equal(await bas.getByRole('button', { name: 'Hide' }).count(), 1);
    await bas.screenshot({ path: artifactPath('tax', 'bas-report.png') });
  });

  await t.test('both downloads are saved, the page printing the description as text', async () => {
    const bas = page.locator('.tax-report').filter({ hasText: 'BAS estimate (GST)' });
    await bas.getByRole('button', { name: '↓ CSV' }).click();
    await page.locator('#oxbel-toast').filter({ hasText: 'BAS statement saved to' }).waitFor();
    const csv = readFileSync(join(home, 'oxbel-bas-FY2024-25.csv'), 'utf8');
    assert.ok(csv.startsWith('\ufeff"Field","Description","Amount ($)"\r\n'), csv);
    assert.ok(csv.includes('"G1","Total sales (GST-inclusive)",50000.00\r\n'), csv);

    const breakdown = page.locator('.tax-report').filter({ hasText: 'Breakdown by account & profile' });
    await breakdown.getByRole('button', { name: '↓ PDF' }).click();
    await page.locator('#oxbel-toast').filter({ hasText: '. Open it in a browser to print' }).waitFor();
    const saved = join(home, 'oxbel-fy-2024-25-breakdown-by-account---profile.html');
    assert.ok(existsSync(saved));
    const html = readFileSync(saved, 'utf8');
    assert.ok(!html.includes('<img'), 'no markup from the description');
    assert.ok(html.includes('&lt;img src=x onerror=alert(1)&gt;'));
  });

  await t.test('a row without a profile locks the year until all are assigned, and undo locks it again', async () => {
    // A restore merges into the imported ledger: the year keeps its income and gains the lamp.
    await invokeIn(page, 'owner_restore', {
      text: JSON.stringify({
        accounts: [{ id: 'e', name: 'Everyday' }],
        transactions: [
          { id: 'u1', date: '2024-09-01', type: 'expense', amount: 80, account: 'e', category: 'Office', profile: 'Unassigned', description: 'Desk lamp' },
        ],
      }),
    });
    await page.reload();
    await page.locator('.sidebar').getByText('Tax', { exact: true }).click();
    await page.getByRole('combobox', { name: 'Financial year' }).click();
    await page.getByRole('option', { name: 'FY 2024-25' }).click();
    const gate = page.locator('.tax-gate');
    await gate.getByRole('heading', { name: '1 transaction still needs a profile' }).waitFor();
    assert.equal(await page.locator('.tax-estimate').count(), 0, 'no figure while locked');
    assert.match(await gate.locator('.tax-gate-rows').textContent(), /Desk lamp · Office−\$80\.00/);
    await page.screenshot({ path: artifactPath('tax', 'gate.png'), fullPage: true });
    await gate.getByRole('combobox', { name: 'Assign all to' }).click();
    await page.getByRole('option', { name: 'Employee' }).click();
    await gate.getByRole('button', { name: 'Apply to all 1' }).click();
    await page.locator('.tax-estimate .tax-total').filter({ hasText: '$6,538.00' }).waitFor();
    await page.keyboard.press('Control+z');
    await page.locator('#oxbel-toast').filter({ hasText: 'Undone: Assign profiles' }).waitFor();
    await gate.getByRole('heading', { name: '1 transaction still needs a profile' }).waitFor();
  });

  assert.deepEqual(violations, []);
});
