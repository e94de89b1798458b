// The first-run set-up and the guided tour in Debian's chromium against browser mode: the set-up
// from an empty data directory to a ledger with two accounts (a card reusing a name is refused and
// stays open), and the whole tour from the Settings link to its end, leaving no example row and
// keeping the transaction the user added during it.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { artifactPath, invokeIn, launchBrowser, openWithLedger, scratchFolder, startServing } from './support.mjs';

const liveTransactions = async (page) =>
  JSON.parse(await invokeIn(page, 'db_read'))
    .records.filter((r) => r.collection === 'transactions' && r.deleted_at === null)
    .map((r) => (typeof r.data === 'string' ? JSON.parse(r.data) : r.data));

test('the first-run set-up', { timeout: 120000 }, async (t) => {
  const scratch = scratchFolder(t);
  const { address } = await startServing(t, join(scratch, 'data'), 0, {}, { firstRun: true });
  const context = await launchBrowser(t, scratch, { viewport: { width: 1280, height: 1000 } });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(address);
  const setup = page.getByRole('dialog', { name: 'Set up Oxbel' });
  await setup.getByText('Welcome to Oxbel').waitFor({ timeout: 20000 });
  await setup.getByRole('button', { name: 'Get started' }).click();

  await setup.getByText('Whose money is it?').waitFor();
  assert.ok(await setup.getByRole('button', { name: /Personal/ }).isDisabled(), 'Personal is always chosen');
  await setup.getByRole('button', { name: /Contractor/ }).click();
  await setup.getByRole('button', { name: 'Continue' }).click();

  await setup.getByText('Where is your money?').waitFor();
  const cont = setup.getByRole('button', { name: 'Continue' });
  const cards = setup.locator('.setup-card');
  await cards.nth(0).locator('.setup-card-error').waitFor();
  assert.ok(await cont.isDisabled(), 'a named card without a balance blocks Continue');
  await cards.nth(0).getByLabel('Starting balance *').fill('2,500.00');
  await setup.getByRole('button', { name: 'Add account' }).click();
  await cards.nth(1).getByLabel('Account name').fill('everyday');
  await cards.nth(1).getByLabel('Starting balance *').fill('100');
  await cards.nth(1).getByText('There is already an account called "Everyday"', { exact: false }).waitFor();
  assert.ok(await cont.isDisabled(), 'a card reusing a name is refused, not dropped');
  await cards.nth(1).getByLabel('Account name').fill('Up Bank');
  await cards.nth(1).locator('.setup-card-error').waitFor({ state: 'detached' });
  assert.equal(await cards.nth(1).getByLabel('Bubble name (required)').getAttribute('placeholder'), 'UPBA');
  await page.screenshot({ path: artifactPath('guide', 'setup-accounts.png') });
  await cont.click();

  await setup.getByText('All set').waitFor();
  await setup.getByRole('button', { name: 'Open Oxbel' }).click();
  await setup.waitFor({ state: 'detached' });

  const accounts = (await invokeIn(page, 'accounts_view')).groups.flatMap((g) => g.accounts.map((a) => a.name));
  assert.deepEqual(accounts.sort(), ['Everyday', 'Up Bank']);
  const profiles = (await invokeIn(page, 'settings_profiles_view')).profiles.map((p) => p.name);
  assert.deepEqual(profiles, ['Personal', 'Contractor']);

  await page.reload();
  await page.locator('main .screen').first().waitFor();
  assert.equal(await page.getByRole('dialog', { name: 'Set up Oxbel' }).count(), 0, 'the set-up is not offered again');
});

/** A ledger of one account and one transaction of the user's own. */
function backup() {
  return JSON.stringify({
    accounts: [
      { id: 'acc1', name: 'Everyday', short: 'EVD', type: 'bank', kind: 'debit' },
      { id: 'acc2', name: 'Savings', short: 'SAV', type: 'save' },
    ],
    transactions: [{ id: '00000000001aa', date: '2025-01-02', type: 'expense', amount: 3, description: 'Corner shop', account: 'acc1', profile: 'Personal' }],
  });
}

test('the guided tour from start to end', { timeout: 180000 }, async (t) => {
  const { page } = await openWithLedger(t, backup(), { viewport: { width: 1280, height: 900 } });
  await page.locator('.sidebar').getByText('Settings', { exact: true }).click();
  await page.locator('[data-tour="start-tour"]').click();

  const card = page.getByRole('dialog', { name: 'App tour' });
  const onStep = async (id) => {
    await page.locator(`.tour[data-step="${id}"] .tour-card`).waitFor({ timeout: 15000 });
    return card;
  };
  await onStep('welcome');
  assert.match(await card.textContent(), /1 of 20/);
  assert.equal((await liveTransactions(page)).filter((tx) => tx.id.startsWith('tour-')).length, 20, 'the example rows are in');

  // A click on the page away from the card moves on.
  const clickAway = () => page.locator('.tour-catcher').click({ position: { x: 5, y: 5 } });
  const clickOn = ['ov-metrics', 'ov-accounts', 'ov-profiles', 'ov-charts', 'ov-insight', 'tx-table', 'tx-row', 'tx-totals'];
  await clickAway();
  for (const id of clickOn) {
    await onStep(id);
    await clickAway();
  }
  await onStep('add-open');
  assert.equal(await card.getByText('Your turn').count(), 1);
  await page.locator('[data-tour="add-transaction"]').click();
  await onStep('add-amount');
  await page.locator('[data-tour="tx-amount"]').fill('7.50');
  await onStep('add-what');
  await clickAway();
  await onStep('add-desc');
  await page.locator('[data-tour="tx-desc"]').fill('Tour coffee');
  await onStep('add-save');
  await page.locator('[data-tour="tx-save"]').click();
  await onStep('tx-landed');
  for (const id of ['tx-landed', 'insights', 'investments', 'loans', 'tax']) {
    await onStep(id);
    await page.screenshot({ path: artifactPath('guide', `tour-${id}.png`) });
    await clickAway();
  }
  await onStep('done');
  assert.equal(await card.getByText('Click anywhere to finish').count(), 1);
  await clickAway();
  await page.locator('.tour').waitFor({ state: 'detached' });

  const left = await liveTransactions(page);
  assert.deepEqual(left.filter((tx) => tx.id.startsWith('tour-')), [], 'no example row is left');
  assert.deepEqual(left.map((tx) => tx.description).sort(), ['Corner shop', 'Tour coffee']);
});

test('escape ends a screen tour midway and a second start adds the rows once', { timeout: 120000 }, async (t) => {
  const { page } = await openWithLedger(t, backup(), { viewport: { width: 1280, height: 900 } });
  await page.locator('.sidebar').getByText('Settings', { exact: true }).click();
  await page.getByRole('button', { name: 'Tour this screen' }).click();
  const card = page.getByRole('dialog', { name: 'App tour' });
  await page.locator('.tour[data-step="bank"] .tour-card').waitFor({ timeout: 15000 });
  assert.match(await card.textContent(), /1 of 2/);
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('oxbel-start-tour', { detail: { section: 'settings' } })));
  await page.locator('.tour[data-step="bank"] .tour-card').waitFor({ timeout: 15000 });
  assert.equal((await liveTransactions(page)).filter((tx) => tx.id.startsWith('tour-')).length, 20);
  await page.keyboard.press('Escape');
  await page.locator('.tour').waitFor({ state: 'detached' });
  assert.deepEqual((await liveTransactions(page)).map((tx) => tx.id), ['00000000001aa']);
});
