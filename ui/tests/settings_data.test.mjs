// Settings' Data, Appearance, Privacy & legal and Connections sections in Debian's chromium
// against browser mode: a full backup saved from the Data section and restored through it brings
// back a deleted transaction, and a file that is not a backup is refused with nothing changed;
// the style and the accent (a swatch, then the hue wheel from the keyboard) are applied and
// stored; "Report a problem" saves the error log. The server's home is a scratch folder, so the
// files it saves land there. Screenshots in test-artifacts/settings-data/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  artifactPath,
  invokeIn,
  launchBrowser,
  openSettingsSection,
  policyViolations,
  scratchFolder,
  startServing,
} from './support.mjs';

const backup = JSON.stringify({
  accounts: [{ id: 'everyday', name: 'Everyday', short: 'EVD', type: 'bank' }],
  transactions: [
    { id: 'coffee', date: '2025-03-03', type: 'expense', amount: 4.5, category: 'Food & Drink', description: 'Coffee', account: 'everyday' },
    { id: 'rent', date: '2025-03-04', type: 'expense', amount: 600, category: 'Housing', description: 'Rent', account: 'everyday' },
  ],
});

/** Browser mode with HOME (and so the export folder) in a scratch folder, showing `backup`. */
async function openWithHome(t) {
  const scratch = scratchFolder(t);
  const home = path.join(scratch, 'home');
  fs.mkdirSync(home);
  const saved = { HOME: process.env.HOME, XDG_CONFIG_HOME: process.env.XDG_CONFIG_HOME };
  process.env.HOME = home;
  process.env.XDG_CONFIG_HOME = path.join(home, '.config');
  let server;
  try {
    server = await startServing(t, path.join(scratch, 'data'));
  } finally {
    for (const [name, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
  }
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  const violations = policyViolations(page);
  await page.goto(server.address);
  await page.locator('main .screen').first().waitFor({ timeout: 20000 });
  await invokeIn(page, 'owner_restore', { text: backup });
  await page.reload();
  return { page, violations, home };
}

const toastSays = (page, text) => page.locator('#oxbel-toast').filter({ hasText: text }).waitFor();
const transactionCount = async (page) =>
  (await invokeIn(page, 'settings_view')).tiles.find((tile) => tile.id === 'data').hint;

test('the Data, Appearance and Privacy sections', { timeout: 150000 }, async (t) => {
  const { page, violations, home } = await openWithHome(t);

  await t.test('a backup saved from the Data section and restored through it', async () => {
    await openSettingsSection(page, 'Data');
    await page.getByTestId('backup-status').filter({ hasText: 'Backed up today.' }).waitFor();
    await page.getByTestId('store-stats').filter({ hasText: / records · [\d.]+ MB/ }).first().waitFor();
    assert.equal(await page.getByRole('button', { name: /^Restore the backup of / }).count(), 1);
    await page.screenshot({ path: artifactPath('settings-data', 'data.png') });

    await page.getByRole('button', { name: 'Save a full backup' }).click();
    await toastSays(page, 'Oxbel data · oxbel.json saved to');
    const file = path.join(home, 'oxbel.json');
    assert.equal(JSON.parse(fs.readFileSync(file, 'utf8')).transactions.length, 2);

    await invokeIn(page, 'transaction_delete', { id: 'rent' });
    await openSettingsSection(page, 'Data');
    assert.equal(await transactionCount(page), '1 transactions');

    const chooser = page.locator('input[type=file][aria-label="Backup file to restore"]');
    await chooser.setInputFiles({ name: 'broken.json', mimeType: 'application/json', buffer: Buffer.from('{"transactions": [') });
    await toastSays(page, 'Could not read file: ');
    assert.equal(await transactionCount(page), '1 transactions');

    await chooser.setInputFiles(file);
    await toastSays(page, 'Backup restored.');
    assert.equal(await transactionCount(page), '2 transactions');
  });

  await t.test('the style and the accent are applied and stored', async () => {
    await openSettingsSection(page, 'Appearance');
    await page.getByRole('button', { name: /^Clay/ }).click();
    await page.waitForFunction(() => document.body.classList.contains('style-clay'));
    assert.equal(await invokeIn(page, 'pref_get', { key: 'oxbel_style' }), 'clay');
    assert.equal(await page.getByRole('button', { name: /^Clay/ }).getAttribute('aria-pressed'), 'true');

    await page.getByRole('button', { name: 'Teal' }).click();
    await page.getByRole('button', { name: 'Teal' }).and(page.locator('[aria-pressed=true]')).waitFor();
    assert.equal(await invokeIn(page, 'pref_get', { key: 'oxbel_accent' }), 'teal');

    const wheel = page.getByRole('slider', { name: 'Custom accent hue' });
    await wheel.focus();
    await page.keyboard.press('ArrowRight');
    await page.locator('.hue-wheel[aria-valuenow="200"]').waitFor();
    await page.keyboard.press('Shift+ArrowDown');
    await page.locator('.hue-wheel[aria-valuenow="170"]').waitFor();
    assert.equal(await invokeIn(page, 'pref_get', { key: 'oxbel_accent' }), 'h:170');
    assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--accent-h')), '170');

    // The top of the ring is hue 0; the right-hand side 90.
    const box = await wheel.boundingBox();
    await page.mouse.click(box.x + box.width - 4, box.y + box.height / 2);
    await page.locator('.hue-wheel[aria-valuenow="90"]').waitFor();

    await page.getByRole('button', { name: 'Reset widget layout' }).click();
    await toastSays(page, 'Nothing to reset. The widgets are in their original order.');
    await page.screenshot({ path: artifactPath('settings-data', 'appearance.png') });
  });

  await t.test('report a problem saves the error log', async () => {
    await openSettingsSection(page, 'Privacy & legal');
    await page.getByRole('button', { name: 'Report a problem' }).click();
    await toastSays(page, 'Error log · oxbel-error-log.txt saved to');
    assert.ok(fs.existsSync(path.join(home, 'oxbel-error-log.txt')));
    await page.getByRole('button', { name: 'Terms of Service' }).waitFor();
    await page.screenshot({ path: artifactPath('settings-data', 'privacy.png') });
  });

  await t.test('connections without feeds say so', async () => {
    await openSettingsSection(page, 'Connections');
    await page.getByText('No feeds set up. Use').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Run now' }).count(), 0);
  });

  assert.deepEqual(violations, []);
});
