// The Settings lists in Debian's chromium against browser mode: a renamed profile takes its
// transactions along and "Unassigned" is refused with its toast; hospital cover is stored and
// undone; a deleted built-in category leaves the list but stays on its transactions, and comes
// back when added again; the emoji picker opens on its search field and closes on Escape or a
// click outside without closing its dialog; an alias shows on the Transactions screen until it is
// removed.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { today } from './screens.mjs';
import { openSettingsSection, openWithLedger } from './support.mjs';

/** A full backup: an invoice filed under Contractor and a supermarket shop under Groceries. */
function backup() {
  return JSON.stringify({
    accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
    transactions: [
      { id: 'inv', date: today, type: 'income', amount: 900, category: 'Income', description: 'Invoice 7', account: 'acc1', profile: 'Contractor' },
      { id: 'shop', date: today, type: 'expense', amount: 40, category: 'Groceries', description: 'WOOLWORTHS 1234 SYDNEY', account: 'acc1', profile: 'Personal' },
    ],
  });
}

const row = (page, id) => page.locator(`tr.tx-row[data-id="${id}"]`);

async function showTransactions(page) {
  await page.locator('.sidebar').getByText('Transactions', { exact: true }).click();
  await row(page, 'inv').waitFor({ timeout: 20000 });
}

const chip = (page, name) => page.locator('.category-chip').filter({ hasText: new RegExp(`^\\S*\\s?${name}$`) });

test('the Profiles, Categories and Merchants sections', { timeout: 150000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup());

  await t.test('a renamed profile takes its transactions along', async () => {
    await openSettingsSection(page, 'Profiles');
    const contractor = page.locator('.settings-row').filter({ hasText: 'Contractor' });
    await contractor.getByRole('button', { name: 'Edit profile' }).click();
    const dialog = page.getByRole('dialog', { name: 'Edit profile' });
    await dialog.getByPlaceholder('Profile name').fill('ABN work');
    assert.equal(await dialog.getByRole('button', { name: 'Business / ABN' }).getAttribute('aria-pressed'), 'true');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('.settings-row').filter({ hasText: 'ABN work' }).waitFor();
    assert.equal(await page.locator('.settings-row').filter({ hasText: 'Contractor' }).count(), 0);

    await showTransactions(page);
    assert.equal((await row(page, 'inv').locator('.tx-profile').textContent()).trim(), 'ABN work');
  });

  await t.test('"Unassigned" is refused with the toast and the dialog keeps what was typed', async () => {
    await openSettingsSection(page, 'Profiles');
    await page.getByRole('button', { name: 'Add profile' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add profile' });
    await dialog.getByPlaceholder('Profile name').fill('Unassigned');
    await dialog.getByRole('button', { name: 'Add profile' }).click();
    await page
      .locator('#oxbel-toast.show')
      .getByText('"Unassigned" is how Oxbel marks a transaction with no profile, so a profile cannot be called that.', { exact: true })
      .waitFor();
    assert.equal(await dialog.getByPlaceholder('Profile name').inputValue(), 'Unassigned');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await page.locator('.settings-row').count(), 3);
  });

  await t.test('hospital cover is ticked until unticked, and Ctrl+Z ticks it again', async () => {
    const box = page.getByRole('checkbox', { name: /I hold private hospital cover/ });
    assert.ok(await box.isChecked());
    await box.uncheck();
    await openSettingsSection(page, 'Profiles');
    await page.locator('.settings-row').first().waitFor();
    assert.equal(await box.isChecked(), false, 'the change is stored, not just drawn');
    await page.keyboard.press('Control+z');
    await page.locator('#oxbel-toast.show').getByText('Undone: Untick hospital cover', { exact: true }).waitFor();
    await page.waitForFunction(() => document.querySelector('.settings-check input').checked);
  });

  await t.test('a deleted built-in category leaves the list, stays on its rows and comes back', async () => {
    await openSettingsSection(page, 'Categories');
    await page.locator('.category-chip').first().waitFor();
    const before = await page.locator('.category-chip').count();
    await page.locator('main #screen-title + p').getByText(`${before} categories`, { exact: true }).waitFor();
    await page.locator('.category-chip[title="Edit Groceries"]').click();
    const dialog = page.getByRole('dialog', { name: 'Edit category' });
    await dialog.getByRole('button', { name: 'Delete' }).click();
    const confirm = page.getByRole('alertdialog');
    assert.equal(await confirm.locator('#confirm-message').textContent(), 'Delete category "Groceries"? Existing transactions keep this label.');
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('.category-chip[title="Edit Groceries"]').waitFor({ state: 'detached' });
    await page.locator('main #screen-title + p').getByText(`${before - 1} categories`, { exact: true }).waitFor();

    await showTransactions(page);
    assert.match(await row(page, 'shop').locator('.tx-category').textContent(), /^\S*\s?Groceries$/);

    await openSettingsSection(page, 'Categories');
    await page.getByRole('button', { name: 'Add category' }).click();
    const adding = page.getByRole('dialog', { name: 'Add category' });
    await adding.getByPlaceholder('Category name').fill('Groceries');
    await adding.getByRole('button', { name: 'Add category' }).click();
    await adding.waitFor({ state: 'detached' });
    await page.locator('.category-chip[title="Edit Groceries"]').waitFor();
    assert.equal(await page.locator('.category-chip').count(), before);
  });

  await t.test('the emoji picker searches, chooses and closes on its own', async () => {
    await page.locator('.category-chip[title="Edit Groceries"]').click();
    const dialog = page.getByRole('dialog', { name: 'Edit category' });
    await dialog.getByRole('button', { name: 'Choose emoji' }).click();
    const panel = page.locator('.emoji-panel');
    await panel.waitFor();
    assert.ok(await panel.getByPlaceholder('Search…').evaluate((el) => el === document.activeElement), 'the search field has the focus');
    const groups = await panel.locator('section').evaluateAll((sections) => sections.map((s) => s.getAttribute('aria-label')));
    assert.equal(groups.length, 11);
    assert.deepEqual(await panel.locator('.emoji-tab').evaluateAll((tabs) => tabs.map((tab) => tab.title)), groups);
    const grouped = await panel.locator('.emoji-choice').allTextContents();
    const box = await panel.boundingBox();
    const opener = await dialog.getByRole('button', { name: 'Choose emoji' }).boundingBox();
    assert.equal(Math.round(box.width), 296);
    assert.ok(box.height <= 380 && Math.round(box.y - (opener.y + opener.height)) === 8, JSON.stringify({ box, opener }));

    await panel.getByPlaceholder('Search…').fill('x');
    const flat = await panel.locator('.emoji-choice').allTextContents();
    assert.equal(new Set(flat).size, flat.length, 'each emoji once');
    assert.deepEqual(flat, [...new Set(grouped)], 'every emoji, in group order');
    assert.ok(grouped.length > flat.length, 'the groups share some');
    await page.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
    assert.ok(await dialog.isVisible(), 'Escape closed the panel only');

    await dialog.getByRole('button', { name: 'Choose emoji' }).click();
    await page.mouse.click(5, 5); // outside the panel
    await panel.waitFor({ state: 'detached' });
    assert.ok(await dialog.isVisible(), 'a click outside closed the panel only');

    await dialog.getByRole('button', { name: 'Choose emoji' }).click();
    await panel.getByRole('button', { name: 'Finance' }).click();
    await panel.locator('section[aria-label="Finance"]').getByRole('button', { name: '🪙' }).click();
    await panel.waitFor({ state: 'detached' });
    assert.equal((await dialog.getByRole('button', { name: 'Choose emoji' }).textContent()).trim(), '🪙');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached' });
    await chip(page, 'Groceries').filter({ hasText: '🪙' }).waitFor();
  });

  await t.test('an alias shows on the Transactions screen until it is removed', async () => {
    await openSettingsSection(page, 'Merchants');
    await page.getByText('No aliases yet. Add one above.', { exact: true }).waitFor();
    await page.getByPlaceholder('Raw name (e.g. WOOLWORTHS 1234)').fill('woolworths');
    await page.getByPlaceholder('Display alias (e.g. Woolworths)').fill('Woolworths');
    await page.getByPlaceholder('Display alias (e.g. Woolworths)').press('Enter');
    await page.locator('.alias-table tr[data-raw="woolworths"]').waitFor();
    assert.equal(await page.getByPlaceholder('Raw name (e.g. WOOLWORTHS 1234)').inputValue(), '');

    await showTransactions(page);
    assert.equal((await row(page, 'shop').locator('.desc-text').textContent()).trim(), 'Woolworths');

    await openSettingsSection(page, 'Merchants');
    await page.locator('.alias-table tr[data-raw="woolworths"]').getByRole('button', { name: 'Remove alias' }).click();
    await page.getByText('No aliases yet. Add one above.', { exact: true }).waitFor();
    await showTransactions(page);
    assert.equal((await row(page, 'shop').locator('.desc-text').textContent()).trim(), 'WOOLWORTHS 1234 SYDNEY');
  });

  await t.test('every change is one undo step', async () => {
    await page.keyboard.press('Control+z');
    await page.locator('#oxbel-toast.show').getByText('Undone: Remove alias “woolworths”', { exact: true }).waitFor();
    await row(page, 'shop').locator('.desc-text').getByText('Woolworths', { exact: true }).waitFor();
  });

  assert.deepEqual(violations, []);
});
