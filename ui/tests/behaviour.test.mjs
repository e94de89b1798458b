// What the shell and every dialog share, in Debian's chromium against browser mode, by keyboard:
// every screen of ledger figures redraws after undo, redo and a deck, and undo says what it took
// back; undo waits while a deck or dialog is open; each dialog keeps Tab inside and gives the
// focus back; one key press does one thing; the decks' keys work wherever the focus is in them.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countUndoCalls, invokeIn, openSettingsSection, openWithLedger } from './support.mjs';

/** Day `day` of this month on this machine (the host's clock), as YYYY-MM-DD. */
function thisMonthDay(day) {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${day}`;
}

/** Pay and groceries, a payment to the saver account, and two merchants waiting for a category
 * with two rows each. */
function backup() {
  const tx = (id, day, type, amount, description, category) => ({
    id, date: thisMonthDay(day), type, amount, description, account: 'everyday', profile: 'Personal', ...(category ? { category } : {}),
  });
  return JSON.stringify({
    accounts: [
      { id: 'everyday', name: 'Everyday', short: 'EVD', type: 'bank' },
      { id: 'saver', name: 'Saver', short: 'SAV', type: 'bank' },
    ],
    transactions: [
      tx('t1', '01', 'income', 3000, 'Salary', 'Income'),
      tx('t2', '02', 'expense', 300, 'Market', 'Groceries'),
      tx('t3', '01', 'expense', 120, 'To saver', 'Shopping'),
      tx('c1', '03', 'expense', 4, 'CAFE LUNA', ''),
      tx('c2', '04', 'expense', 4, 'CAFE LUNA', ''),
      tx('b1', '05', 'expense', 9, 'BOOKSHOP CENTRAL', ''),
      tx('b2', '06', 'expense', 9, 'BOOKSHOP CENTRAL', ''),
    ],
  });
}

const toast = (page, text) => page.locator('#oxbel-toast.show').filter({ hasText: text }).waitFor();
const navCountOf = async (page) => Number(await page.locator('main').getAttribute('data-nav-count'));
const spent = (page) =>
  page.locator('.metric').filter({ has: page.locator('.label', { hasText: /^Spent$/ }) }).locator('.value');
const rowOf = (page, description) => page.locator('tr.tx-row').filter({ hasText: description });
const unassignedEntry = (page) => page.locator('.sidebar').getByRole('button', { name: /Unassigned/ });

async function goTo(page, section) {
  await page.locator('.sidebar').getByText(section, { exact: true }).click();
  await page.locator(`main .screen #screen-title`).filter({ hasText: section }).waitFor();
}

/** Marks the focused element, so a test can ask later whether the focus came back to it. */
const markFocused = (page) => page.evaluate(() => document.activeElement?.setAttribute('data-opener', ''));
const focusIsOnOpener = (page) => page.evaluate(() => document.activeElement?.hasAttribute('data-opener') ?? false);
const clearOpener = (page) => page.evaluate(() => document.querySelector('[data-opener]')?.removeAttribute('data-opener'));

/** Presses Tab (and then Shift+Tab) more times than `dialog` has stops; the focus never leaves it. */
async function assertTabStaysIn(page, dialog) {
  for (const key of ['Tab', 'Shift+Tab']) {
    for (let i = 0; i < 14; i++) {
      await page.keyboard.press(key);
      const inside = await dialog.evaluate((box) => box.contains(document.activeElement));
      assert.ok(inside, `${key} ${i + 1} left ${await dialog.getAttribute('aria-labelledby')} for ${await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 80))}`);
    }
  }
}

/** Every listed row's category on the page agrees with what the core answers now. */
async function assertListIsCurrent(page, descriptions) {
  const view = await invokeIn(page, 'transactions_view', {});
  for (const description of descriptions) {
    const categories = view.rows.filter((r) => r.description === description).map((r) => r.category);
    const shown = await rowOf(page, description).locator('td.tx-category .pill').first().allTextContents();
    // An uncategorised row shows no pill.
    assert.deepEqual(shown.slice(0, 1), categories.slice(0, 1).filter(Boolean), `${description} shows its category as it is now`);
  }
}

test('the shared behaviour of the shell and its dialogs', { timeout: 200000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup(), { viewport: { width: 1280, height: 900 } });
  const calls = await countUndoCalls(page);
  await page.locator('.metric').first().waitFor({ timeout: 20000 });
  // A case that failed half-way leaves no dialog open for the next.
  t.afterEach(async () => {
    for (let i = 0; i < 3 && (await page.locator('.modal-overlay').count()) > 0; i++) {
      await page.keyboard.press('Escape');
      await page.waitForTimeout(300);
    }
  });

  await t.test('undo and redo redraw the Overview and the caps where they stand, and say what they did', async () => {
    await invokeIn(page, 'budget_cap_set', { category: 'Groceries', limit: '250', period: 'month' });
    const before = await spent(page).textContent();
    await invokeIn(page, 'transaction_delete', { id: 't2' });
    await goTo(page, 'Budget caps');
    await goTo(page, 'Overview');
    const deleted = await spent(page).textContent();
    assert.notEqual(deleted, before);

    await page.locator('main').focus();
    await page.keyboard.press('Control+z');
    await toast(page, 'Undone: Delete “Market”');
    await spent(page).filter({ hasText: before }).waitFor();
    await page.keyboard.press('Control+y');
    await toast(page, 'Redone: Delete “Market”');
    await spent(page).filter({ hasText: deleted }).waitFor();

    await goTo(page, 'Budget caps');
    const card = page.locator('.cap-card[data-category="Groceries"] .cap-spent');
    assert.match(await card.textContent(), /^\$0\.00 of \$250\.00/);
    await page.locator('main').focus();
    await page.keyboard.press('Control+z');
    await toast(page, 'Undone: Delete “Market”');
    await card.filter({ hasText: /^\$300\.00 of \$250\.00/ }).waitFor();
  });

  await t.test('a deck from the sidebar redraws the list when it closes; undo waits until then', async () => {
    await goTo(page, 'Transactions');
    await rowOf(page, 'CAFE LUNA').first().waitFor();
    await unassignedEntry(page).click();
    const deck = page.getByRole('dialog', { name: 'Categorise by merchant' });
    await deck.locator('.deck-count').filter({ hasText: /^1 of 2/ }).waitFor();
    await page.keyboard.press('1');
    await deck.locator('.deck-count').filter({ hasText: /^2 of 2/ }).waitFor();
    const undone = calls.undo;
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+y');
    await page.waitForTimeout(300);
    assert.deepEqual([calls.undo - undone], [0], 'no undo while the deck is open');
    await page.keyboard.press('Escape');
    await deck.waitFor({ state: 'detached' });
    await toast(page, '2 transactions categorised. Undo is available.');
    await page.waitForTimeout(300);
    await assertListIsCurrent(page, ['CAFE LUNA', 'BOOKSHOP CENTRAL']);
    const filed = await invokeIn(page, 'transactions_view', {});
    assert.equal(filed.banner?.merchants, '1 merchant', 'the two rows the toast counted are filed');

    await page.locator('main').focus();
    await page.keyboard.press('Control+z');
    await toast(page, 'Undone: Categorise by merchant');
    await page.locator('.tx-banner').filter({ hasText: '2 merchants' }).waitFor();
    await assertListIsCurrent(page, ['CAFE LUNA', 'BOOKSHOP CENTRAL']);
  });

  await t.test('one key press does one thing', async () => {
    await page.getByRole('button', { name: '+ Add transaction' }).click();
    const editor = page.getByRole('dialog', { name: 'Add transaction' });
    await editor.waitFor();
    const trigger = editor.getByRole('combobox').first();
    await trigger.focus();
    await page.keyboard.press('Control+Enter');
    await editor.getByRole('alert').waitFor();
    assert.equal(await trigger.getAttribute('aria-expanded'), 'false', 'Ctrl+Enter on a drop-down saves, and opens no list');
    assert.equal(await page.getByRole('listbox').count(), 0);
    await page.keyboard.press('Control+Tab');
    assert.equal(await page.locator('main').getAttribute('data-section'), 'transactions', 'the open editor keeps Ctrl+Tab from changing section');

    const navCount = await navCountOf(page);
    await editor.getByLabel('Amount in dollars').fill('5');
    await editor.getByPlaceholder('e.g. Woolworths, Salary...').fill('Tea');
    await page.keyboard.press('Control+Enter');
    await editor.waitFor({ state: 'detached' });
    await rowOf(page, 'Tea').waitFor();
    await page.waitForTimeout(300);
    assert.equal(await navCountOf(page), navCount, 'saving did not also ask for a new transaction');
    assert.equal(await page.getByRole('dialog').count(), 0, 'no second editor opened');
    // A new row waits for a profile; filed, the "Unassigned" entry goes back to the categorising deck.
    await rowOf(page, 'Tea').getByRole('button', { name: 'Unassigned' }).click();
    await page.getByRole('menuitem', { name: 'Personal' }).click();
    await rowOf(page, 'Tea').locator('.pill.profile-personal').waitFor();
  });

  await t.test('every dialog keeps Tab inside and gives the focus back', async () => {
    const dialogs = [
      {
        name: 'the editor',
        open: async () => page.getByRole('button', { name: '+ Add transaction' }).focus(),
        dialog: page.getByRole('dialog', { name: 'Add transaction' }),
        ready: page.getByLabel('Amount in dollars'),
      },
      {
        name: 'the delete confirmation',
        open: async () => rowOf(page, 'Tea').getByRole('button', { name: 'Delete' }).focus(),
        dialog: page.getByRole('alertdialog'),
        ready: page.getByRole('alertdialog'),
      },
      {
        name: 'the categorising deck',
        open: async () => unassignedEntry(page).focus(),
        dialog: page.getByRole('dialog', { name: 'Categorise by merchant' }),
        ready: page.locator('.deck-count'),
      },
      {
        name: 'the import dialog',
        open: async () => {
          await openSettingsSection(page, 'Data');
          await page.getByRole('button', { name: 'Import', exact: true }).focus();
        },
        dialog: page.getByRole('dialog', { name: 'Import' }),
        ready: page.locator('.modal input[type=file]'),
      },
    ];
    for (const { name, open, dialog, ready } of dialogs) {
      await open();
      await markFocused(page);
      await page.keyboard.press('Enter');
      await ready.waitFor({ state: 'attached' });
      await assertTabStaysIn(page, dialog);
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await page.waitForTimeout(50);
      assert.ok(await focusIsOnOpener(page), `${name} gave the focus back to what opened it: ${await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 120))}`);
      await clearOpener(page);
    }

    await goTo(page, 'Transactions');
    const remove = rowOf(page, 'Tea').getByRole('button', { name: 'Delete' });
    await remove.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('alertdialog').waitFor();
    await page.keyboard.press('Enter');
    await rowOf(page, 'Tea').waitFor({ state: 'detached' });
    await page.waitForTimeout(50);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'main', 'the row went, so the focus is on the screen');
  });

  await t.test('the transfer review keeps Tab inside and gives the focus back to the import', async () => {
    await openSettingsSection(page, 'Data');
    const importButton = page.getByRole('button', { name: 'Import', exact: true });
    await importButton.focus();
    await markFocused(page);
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Import' });
    await dialog.locator('input[type=file]').setInputFiles({
      name: 'saver.csv', mimeType: 'text/csv', buffer: Buffer.from(`Date,Description,Amount\n${thisMonthDay('02').split('-').reverse().join('/')},From everyday,120.00\n`),
    });
    await dialog.locator('select').first().selectOption({ label: 'Saver' });
    await dialog.getByRole('button', { name: 'Import 1' }).click();
    const review = page.getByRole('dialog', { name: 'Transfers between your accounts' });
    await review.locator('.review-pair').first().waitFor();
    await assertTabStaysIn(page, review);
    await page.keyboard.press('Escape');
    await review.waitFor({ state: 'detached' });
    await page.waitForTimeout(50);
    assert.ok(await focusIsOnOpener(page), 'the focus is back on Import');
    await clearOpener(page);
  });

  await t.test('the categorising deck keys work after a click on its scope', async () => {
    await unassignedEntry(page).click();
    const deck = page.getByRole('dialog', { name: 'Categorise by merchant' });
    const count = deck.locator('.deck-count');
    await count.filter({ hasText: /^1 of 2/ }).waitFor();
    await deck.getByText('Just the first').click();
    await deck.getByRole('radio', { name: 'Just the first' }).and(page.locator(':checked')).waitFor();
    await page.keyboard.press('s');
    await count.filter({ hasText: /^2 of 2/ }).waitFor();
    await page.keyboard.press('ArrowLeft');
    await count.filter({ hasText: /^1 of 2/ }).waitFor();
    await page.keyboard.press('ArrowRight');
    await count.filter({ hasText: /^2 of 2/ }).waitFor();
    await page.keyboard.press('ArrowLeft');
    await count.filter({ hasText: /^1 of 2/ }).waitFor();

    await deck.getByText('Just the first').click();
    const suggested = (await deck.locator('.deck-hint').textContent()).startsWith('Looks like');
    await page.keyboard.press('Enter');
    if (suggested) await count.filter({ hasText: /^2 of 2/ }).waitFor();
    else await deck.locator('.deck-nudge').filter({ hasText: 'No suggestion for this one. Pick a category.' }).waitFor();
    await deck.getByText(/^All 2/).click();
    await page.keyboard.press('2');
    await count.filter({ hasText: /^2 of 2/ }).waitFor();
    await page.keyboard.press('s');
    await deck.locator('.deck-end').waitFor();
    await page.keyboard.press('Escape');
    await deck.waitFor({ state: 'detached' });
  });

  await t.test('the triage deck\'s new account form owns Enter, Escape and the letters typed', async () => {
    const row = (id, day) => ({ id, date: thisMonthDay(day), type: 'expense', amount: 7, account: 'Unassigned', profile: 'Personal', description: `Stall ${id}` });
    await invokeIn(page, 'owner_restore', { text: JSON.stringify({ transactions: [row('u1', '05'), row('u2', '06')], accounts: [{ id: 'everyday', name: 'Everyday', type: 'bank' }] }) });
    await unassignedEntry(page).locator('.badge.amber').waitFor();
    await unassignedEntry(page).focus();
    await markFocused(page);
    await page.keyboard.press('Enter');
    const deck = page.getByRole('dialog', { name: 'File into accounts' });
    const count = deck.locator('.deck-count');
    await count.filter({ hasText: /^1 of 2/ }).waitFor();
    await assertTabStaysIn(page, deck);

    await deck.getByRole('button', { name: '+ New account' }).click();
    const name = deck.getByPlaceholder('Account name');
    assert.ok(await name.evaluate((field) => field === document.activeElement), 'the name takes the focus');
    await page.keyboard.type('Savings');
    assert.equal(await name.inputValue(), 'Savings', 'S is a letter in the name');
    assert.match(await count.textContent(), /^1 of 2/);
    await page.keyboard.press('Escape');
    await name.waitFor({ state: 'detached' });
    assert.ok(await deck.isVisible(), 'Escape closed the form, not the deck');
    const newAccount = deck.getByRole('button', { name: '+ New account' });
    assert.ok(await newAccount.evaluate((button) => button === document.activeElement), 'the focus is back on + New account');

    await page.keyboard.press('Enter');
    await name.waitFor();
    await page.keyboard.type('Everyday');
    await page.keyboard.press('Enter');
    const problem = deck.locator('.deck-new-account .warn');
    await problem.filter({ hasText: 'There is already an account called "Everyday".' }).waitFor();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('Cash tin');
    assert.equal(await problem.count(), 0, 'the fixed name clears the error');
    await page.keyboard.press('Enter');
    await count.filter({ hasText: /^2 of 2/ }).waitFor();

    await page.keyboard.press('Escape');
    await deck.waitFor({ state: 'detached' });
    await toast(page, '1 transaction filed. Undo is available.');
    await page.waitForTimeout(50);
    assert.ok(await focusIsOnOpener(page), 'the focus is back on the Unassigned entry');
  });

  assert.deepEqual(violations, []);
});
