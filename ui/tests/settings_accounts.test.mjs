// The Accounts section of Settings in Debian's chromium against browser mode: a bank and an
// account added, the account edited (a refused due day keeps the form), and accounts deleted
// through the confirmation and the slide gate, once with the keyboard and once with the mouse,
// keeping the transactions (they move to Unassigned) and deleting them with the account.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, invokeIn, openSettingsSection, openWithLedger } from './support.mjs';

/** A full backup: an everyday account with two typed expenses, and a cash account with one. */
function backup() {
  return JSON.stringify({
    accounts: [
      { id: 'acc1', name: 'Everyday', short: 'EVD', type: 'bank', kind: 'debit' },
      { id: 'acc2', name: 'Wallet', short: 'WAL', type: 'bank', kind: 'debit' },
    ],
    transactions: [
      { id: '00000000001aa', date: '2025-01-02', type: 'expense', amount: 3, description: 'Corner shop', account: 'acc1', profile: 'Personal' },
      { id: '00000000002aa', date: '2025-01-03', type: 'expense', amount: 4, description: 'Bakery', account: 'acc1', profile: 'Personal' },
      { id: '00000000003aa', date: '2025-01-04', type: 'expense', amount: 5, description: 'Kiosk', account: 'acc2', profile: 'Personal' },
    ],
  });
}

const accountsOf = async (page) => (await invokeIn(page, 'accounts_view')).groups.flatMap((g) => g.accounts.map((a) => a.name));
const rowAccounts = async (page) => {
  const state = JSON.parse(await invokeIn(page, 'db_read'));
  return state.records
    .filter((r) => r.collection === 'transactions' && r.deleted_at === null)
    .map((r) => (typeof r.data === 'string' ? JSON.parse(r.data) : r.data))
    .map((tx) => `${tx.description}:${tx.account}`)
    .sort();
};

/** Opens `group` when closed, the editor of its account `name`, presses Delete and answers the confirmation. */
async function startDeleting(page, group, name, choice) {
  const toggle = group.locator('.bank-toggle');
  if ((await toggle.getAttribute('aria-expanded')) !== 'true') await toggle.click();
  await group.locator('.account-row').filter({ hasText: name }).getByRole('button', { name: `Edit ${name}`, exact: true }).click();
  const editor = page.getByRole('dialog', { name: 'Edit account' });
  await editor.waitFor();
  await editor.getByRole('button', { name: 'Delete', exact: true }).click();
  const confirm = page.getByRole('alertdialog');
  await confirm.getByText('Keep its transactions?').waitFor();
  await confirm.getByRole('button', { name: choice, exact: true }).click();
  const gate = page.getByRole('dialog', { name: `Delete "${name}"` });
  await gate.waitFor();
  await gate.getByText('Nobody is signed in to a Oxbel account on this device, so there is no password to check.').waitFor();
  return gate;
}

const groupNamed = (page, name) => page.locator('.bank-group').filter({ has: page.locator('.bank-toggle strong').getByText(name, { exact: true }) });

test('the accounts section', { timeout: 180000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup(), { viewport: { width: 1280, height: 1000 } });
  await openSettingsSection(page, 'Accounts');
  await page.locator('.bank-groups').waitFor();

  await t.test('a bank and an account added', async () => {
    await page.getByRole('button', { name: 'Add bank' }).click();
    const bank = page.getByRole('dialog', { name: 'Add bank' });
    await bank.getByLabel('Bubble').selectOption('ING');
    assert.equal(await bank.getByLabel('Bank name').inputValue(), 'ING', 'a known bank names the bank');
    await bank.getByLabel('Bank name').fill('Orange Bank');
    await bank.locator('.modal-foot').getByRole('button', { name: 'Add bank' }).click();
    await bank.waitFor({ state: 'detached' });
    const group = page.locator('.bank-group').filter({ hasText: 'Orange Bank' });
    await group.getByText('No accounts yet. Add one with the +.').waitFor();

    await page.getByRole('button', { name: 'Add an account to Orange Bank' }).click();
    const editor = page.getByRole('dialog', { name: 'Add an account to Orange Bank' });
    await editor.getByLabel('Account name').fill('Everyday');
    await editor.getByRole('button', { name: 'Credit card' }).click();
    await editor.getByLabel('Payment due (optional)').fill('15');
    await editor.getByLabel('Starting balance *').fill('-420.00');
    await editor.getByRole('button', { name: 'Add account' }).click();
    await editor.waitFor({ state: 'detached' });
    await group.getByText('Credit card · You add transactions, or import a statement').waitFor();
    assert.equal((await accountsOf(page)).filter((n) => n === 'Everyday').length, 2, 'the same name at another bank is allowed');
  });

  await t.test('an account edited; a refused due day keeps the form', async () => {
    const group = page.locator('.bank-group').filter({ hasText: 'Orange Bank' });
    await group.getByRole('button', { name: 'Edit Everyday' }).click();
    const editor = page.getByRole('dialog', { name: 'Edit account' });
    await editor.getByLabel('Payment due (optional)').fill('32');
    await editor.getByLabel('Purpose (optional)').fill('Bills');
    await editor.getByRole('button', { name: 'Save' }).click();
    await editor.getByText('Enter the due day as a day of the month, 1 to 31.').waitFor();
    assert.equal(await editor.getByLabel('Purpose (optional)').inputValue(), 'Bills', 'nothing typed is lost');
    await editor.getByLabel('Payment due (optional)').fill('3');
    await editor.getByRole('button', { name: 'Save' }).click();
    await editor.waitFor({ state: 'detached' });
    await group.getByText('Credit card · Bills').waitFor();
  });

  await t.test('kept by keyboard: the rows move to Unassigned', async () => {
    const gate = await startDeleting(page, groupNamed(page, 'Wallet'), 'Wallet', 'Keep transactions');
    await gate.getByText('"Wallet" goes, and its 1 transaction move to Unassigned.').waitFor();
    const slider = gate.getByRole('slider', { name: 'Drag to delete' });
    await slider.focus();
    await page.keyboard.press('ArrowRight');
    assert.equal(await slider.getAttribute('aria-valuenow'), '10');
    await page.screenshot({ path: artifactPath('settings-accounts', 'gate.png') });
    await page.keyboard.press('End');
    await page.locator('#oxbel-toast').filter({ hasText: '1 transaction kept. Open Unassigned to file it into another account.' }).waitFor();
    await gate.waitFor({ state: 'detached' });
    assert.ok(!(await accountsOf(page)).includes('Wallet'));
    assert.deepEqual(await rowAccounts(page), ['Bakery:acc1', 'Corner shop:acc1', 'Kiosk:Unassigned']);
  });

  await t.test('cancelled with Escape, nothing goes', async () => {
    const gate = await startDeleting(page, groupNamed(page, 'Everyday'), 'Everyday', 'Delete them too');
    await page.keyboard.press('Escape');
    await gate.waitFor({ state: 'detached' });
    const editor = page.getByRole('dialog', { name: 'Edit account' });
    await editor.waitFor();
    await page.keyboard.press('Escape');
    await editor.waitFor({ state: 'detached' });
    assert.equal((await accountsOf(page)).filter((n) => n === 'Everyday').length, 2);
  });

  await t.test('deleted by mouse, with its transactions', async () => {
    const gate = await startDeleting(page, groupNamed(page, 'Everyday'), 'Everyday', 'Delete them too');
    await gate.getByText('"Everyday" and its 2 transactions will be deleted. This cannot be undone.').waitFor();
    const knob = await gate.getByRole('slider').boundingBox();
    const track = await gate.locator('.slide-confirm').boundingBox();
    // Let go halfway: the knob goes back and nothing is deleted.
    await page.mouse.move(knob.x + knob.width / 2, knob.y + knob.height / 2);
    await page.mouse.down();
    await page.mouse.move(track.x + track.width / 2, knob.y + knob.height / 2, { steps: 5 });
    await page.mouse.up();
    assert.equal(await gate.getByRole('slider').getAttribute('aria-valuenow'), '0');
    await page.mouse.move(knob.x + knob.width / 2, knob.y + knob.height / 2);
    await page.mouse.down();
    await page.mouse.move(track.x + track.width + 20, knob.y + knob.height / 2, { steps: 8 });
    await page.mouse.up();
    await gate.waitFor({ state: 'detached' });
    assert.deepEqual(await rowAccounts(page), ['Kiosk:Unassigned']);
    assert.equal((await accountsOf(page)).filter((n) => n === 'Everyday').length, 1, 'the one at Orange Bank stays');
  });

  await t.test('a bank with accounts cannot be removed', async () => {
    await groupNamed(page, 'Orange Bank').getByRole('button', { name: 'Edit Orange Bank' }).click();
    const bank = page.getByRole('dialog', { name: 'Edit bank' });
    assert.ok(await bank.getByRole('button', { name: 'Remove bank' }).isDisabled());
    assert.equal(await bank.locator('.footer-start').getAttribute('title'), 'Move or remove its accounts first');
    await page.keyboard.press('Escape');
    await bank.waitFor({ state: 'detached' });
  });

  await t.test('every manual account deleted from the Data section', async () => {
    const before = await invokeIn(page, 'manual_accounts_view');
    assert.ok(before.count > 0);
    await page.getByRole('button', { name: '‹ Settings' }).click();
    await page.locator('main .settings-tile').filter({ hasText: 'Data' }).first().click();
    await page.getByText(before.beside).waitFor();
    await page.getByRole('button', { name: 'Delete all manual accounts' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Delete all manual accounts?' });
    await confirm.getByRole('button', { name: before.confirmLabel }).click();
    const gate = page.getByRole('dialog', { name: 'Delete all manual accounts' });
    await gate.getByText(before.gateSummary).waitFor();
    await gate.getByRole('slider', { name: 'Drag to delete' }).press('End');
    await gate.waitFor({ state: 'detached' });
    const list = before.gateSummary.replace(' will be deleted, with their receipt images. This cannot be undone.', '');
    await page.locator('#oxbel-toast').filter({ hasText: `Deleted ${list}.` }).waitFor();
    await page.getByText('No manual accounts.').waitFor();
    await page.getByRole('button', { name: 'Delete all manual accounts' }).click();
    await page.locator('#oxbel-toast').filter({ hasText: 'No manual accounts to delete.' }).waitFor();
    assert.deepEqual(await accountsOf(page), []);
  });

  assert.deepEqual(violations, []);
});
