// Accessibility as a check: axe looks at every built screen and at every dialog a seeded ledger
// opens (quick view, transaction editor, delete confirmation, categorising deck, triage deck,
// the bank and account editors, the deletion gate, statement import and transfer review), in the
// light and in the dark theme. Any serious or critical finding fails the test.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import AxeBuilder from '@axe-core/playwright';
import { layoutBackup, screens, settingsSections, showScreen } from './screens.mjs';
import { invokeIn, openSettingsSection, openWithLedger } from './support.mjs';

const grave = new Set(['serious', 'critical']);

/** The serious and critical findings of axe on the page, or only within `within`, as lines. */
async function findings(page, where, within) {
  const builder = new AxeBuilder({ page });
  if (within) builder.include(within);
  const { violations } = await builder.analyze();
  return violations
    .filter((v) => grave.has(v.impact))
    .flatMap((v) => v.nodes.map((n) => `${where}: ${v.id} (${v.impact}) at ${n.target.join(' ')}: ${n.failureSummary.replace(/\s+/g, ' ')}`));
}

/** Day `day` of this month on this machine, as DD/MM/YYYY. */
function thisMonthDay(day) {
  const now = new Date();
  return `${day}/${String(now.getMonth() + 1).padStart(2, '0')}/${now.getFullYear()}`;
}

/** Imports `csv` into `account` through the dialog and presses its Import button. */
async function importFile(page, name, csv, account) {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await page.locator('.modal input[type=file]').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(csv) });
  await dialog.locator('select').first().selectOption({ label: account });
  await dialog.locator('.fresh-count').waitFor();
  return dialog;
}

test('axe finds nothing serious on the screens and dialogs', { timeout: 330000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, layoutBackup());
  // Cards fade in as they scroll into view; axe judges them as they end up, not half faded.
  await page.emulateMedia({ reducedMotion: 'reduce' });
  const dialog = '[role=dialog], [role=alertdialog]';

  for (const [i, theme] of ['light', 'dark'].entries()) {
    await t.test(`${theme} theme`, async () => {
      await invokeIn(page, 'set_theme', { theme });
      await page.reload();
      const found = [];
      const check = async (where, within) => found.push(...(await findings(page, `${where} (${theme})`, within)));

      for (const screen of screens) {
        await showScreen(page, screen);
        await check(screen.id);
      }

      await showScreen(page, screens[0]);
      await page.locator('.profile-card').first().click();
      await page.locator('.quick-view h2').waitFor();
      await check('quick view', dialog);
      await page.keyboard.press('Escape');
      await page.locator('.quick-view').waitFor({ state: 'detached' });

      await showScreen(page, screens[1]);
      await page.getByRole('button', { name: '+ Add transaction' }).click();
      await page.getByLabel('Amount in dollars').waitFor();
      await check('transaction editor', dialog);
      await page.keyboard.press('Escape');
      await page.locator('.tx-modal').waitFor({ state: 'detached' });

      await page.locator('tr.tx-row[data-id="pay"]').getByRole('button', { name: 'Delete' }).click();
      await page.getByRole('alertdialog').waitFor();
      await check('delete confirmation', dialog);
      await page.getByRole('alertdialog').getByRole('button', { name: 'Cancel' }).click();

      await page.getByRole('button', { name: 'Categorise' }).click();
      await page.getByRole('dialog', { name: 'Categorise by merchant' }).locator('.deck-card').waitFor();
      await check('categorising deck', dialog);
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });

      await page.locator('.sidebar').getByRole('button', { name: /Unassigned/ }).click();
      await page.getByRole('dialog', { name: 'File into accounts' }).locator('.deck-card').waitFor();
      await check('triage deck', dialog);
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });

      await showScreen(page, screens.find((s) => s.id === 'settings-accounts'));
      await page.getByRole('button', { name: 'Add bank' }).click();
      await check('bank editor', dialog);
      await page.keyboard.press('Escape');
      await page.locator('.bank-groups .bank-toggle').first().click();
      await page.locator('.account-row .icon-button').first().click();
      await page.getByRole('dialog', { name: 'Edit account' }).getByRole('button', { name: 'Delete' }).click();
      await page.getByRole('alertdialog').waitFor();
      await page.getByRole('alertdialog').getByRole('button', { name: /Delete/ }).click();
      await page.getByRole('slider').waitFor();
      await check('deletion gate', dialog);
      await page.keyboard.press('Escape');
      await page.getByRole('slider').waitFor({ state: 'detached' });
      await check('account editor', dialog);
      await page.keyboard.press('Escape');
      await page.locator('.bank-groups .bank-toggle').first().click();

      await showScreen(page, screens.find((s) => s.id === 'settings-data'));
      await page.getByRole('button', { name: 'Import', exact: true }).click();
      await page.getByRole('dialog', { name: 'Import' }).waitFor();
      await check('import, no file yet', dialog);
      await page.keyboard.press('Escape');
      // Both legs of a movement, one file per account: the second opens the transfer review.
      const amount = 120 + i;
      const out = await importFile(page, 'everyday.csv', `Date,Description,Amount\n${thisMonthDay('01')},To saver ${i},-${amount}.00\n`, 'Everyday');
      await check('import, a file read', dialog);
      await out.getByRole('button', { name: 'Import 1' }).click();
      await out.waitFor({ state: 'detached' });
      const into = await importFile(page, 'saver.csv', `Date,Description,Amount\n${thisMonthDay('02')},From everyday ${i},${amount}.00\n`, 'Saver');
      await into.getByRole('button', { name: 'Import 1' }).click();
      const review = page.getByRole('dialog', { name: 'Transfers between your accounts' });
      await review.locator('.review-pair').first().waitFor();
      await check('transfer review', dialog);
      await review.getByRole('button', { name: 'Cancel' }).click();
      await review.waitFor({ state: 'detached' });

      for (const section of settingsSections) {
        await openSettingsSection(page, section.title);
        await page.locator(`main ${section.ready}`).first().waitFor();
        await check(`Settings ${section.title}`);
        if (!section.dialog) continue;
        await page.getByRole('button', { name: section.dialog }).click();
        const opened = page.getByRole('dialog', { name: section.dialog });
        await opened.waitFor();
        await check(`${section.dialog} dialog`, dialog);
        const picker = opened.getByRole('button', { name: 'Choose emoji' });
        if (await picker.count()) {
          await picker.click();
          await page.locator('.emoji-panel').waitFor();
          await check('emoji picker', '.emoji-panel');
          await page.keyboard.press('Escape');
        }
        await page.keyboard.press('Escape');
        await opened.waitFor({ state: 'detached' });
      }
      await openSettingsSection(page, 'Profiles');
      await page.getByRole('button', { name: 'Edit profile' }).first().click();
      await page.getByRole('dialog', { name: 'Edit profile' }).getByRole('button', { name: 'Delete' }).click();
      await page.getByRole('alertdialog').waitFor();
      await check('delete profile confirmation', dialog);
      await page.getByRole('alertdialog').getByRole('button', { name: 'Cancel' }).click();
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });

      assert.deepEqual(found, []);
    });
  }

  assert.deepEqual(violations, []);
});
