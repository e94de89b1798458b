// The loans screen in Debian's chromium against browser mode: a loan added through its form shows
// its payoff date and figures, its schedule cut after 24 rows, and its whole schedule saved as a
// CSV where the host puts downloads; the calculator answers as its fields change, and a deleted
// loan leaves the empty card. Screenshots in test-artifacts/loans/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { artifactPath, openWithLedger, scratchFolder } from './support.mjs';

const backup = JSON.stringify({ accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }], transactions: [] });

test('a loan added, its schedule shown and downloaded', { timeout: 120000 }, async (t) => {
  const home = scratchFolder(t);
  process.env.HOME = home;
  const { page, violations } = await openWithLedger(t, backup);
  await page.locator('.sidebar').getByText('Loans', { exact: true }).click();
  const screen = page.locator('main .screen.loans');
  await screen.getByText('No loans tracked yet.', { exact: true }).waitFor();

  await screen.getByRole('button', { name: 'Add loan' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add loan' });
  await dialog.getByRole('textbox', { name: 'Name' }).fill('Home loan');
  await dialog.getByRole('spinbutton', { name: 'Amount borrowed' }).fill('500000');
  await dialog.getByRole('spinbutton', { name: 'Interest rate (% a year)' }).fill('6');
  await dialog.getByRole('spinbutton', { name: 'Term (years)' }).fill('30');
  await dialog.getByLabel('Loan start').fill('2020-01-31');
  await dialog.getByText('360 payments', { exact: true }).waitFor();
  assert.equal(await dialog.locator('.loan-preview b').first().textContent(), '$2,997.75');
  await page.screenshot({ path: artifactPath('loans', 'form.png') });
  await dialog.getByRole('button', { name: 'Save' }).click();
  await dialog.waitFor({ state: 'detached' });

  const card = screen.locator('.loan-card', { has: page.getByRole('heading', { name: 'Home loan' }) });
  const paidOff = card.locator('.loan-stats div', { hasText: 'Paid off by' });
  assert.equal(await paidOff.locator('dd').textContent(), '2050-01-31');
  assert.equal(await card.locator('.loan-stats div', { hasText: 'Repayment' }).locator('dd').textContent(), '$2,997.75');
  await screen.getByText('Across 1 loan', { exact: true }).waitFor();

  await card.getByRole('button', { name: 'Schedule' }).click();
  const table = card.locator('table.loan-schedule');
  await table.waitFor();
  assert.equal(await table.locator('tbody tr').count(), 24 + 1 + 2);
  await table.getByText('… 334 more payments …', { exact: true }).waitFor();
  assert.equal(await table.locator('tbody tr').last().locator('td').first().textContent(), '360');
  await page.screenshot({ path: artifactPath('loans', 'schedule.png'), fullPage: true });
  await card.getByRole('button', { name: 'Hide schedule' }).click();
  await table.waitFor({ state: 'detached' });

  await card.getByRole('button', { name: '↓ CSV' }).click();
  await page.getByText(`Loan schedule saved to ${home}`).waitFor();
  const csv = fs.readFileSync(path.join(home, 'oxbel-loan-schedule-home-loan.csv'), 'utf8');
  const lines = csv.replace(/^\uFEFF/, '').trimEnd().split('\r\n');
  assert.equal(lines[0], '"#","Payment","Interest","Principal","Balance"');
  assert.equal(lines.length, 361);
  assert.equal(lines[1], '1,2997.75,2500.00,497.75,499502.25');

  // The calculator keeps its fields across tabs; growth at the discount rate has no finite value.
  const calculator = screen.locator('.calculator');
  await calculator.getByRole('tab', { name: 'Perpetuity' }).click();
  await calculator.getByRole('spinbutton', { name: 'Growth (% a year)' }).fill('6');
  await calculator.getByText('No finite value', { exact: true }).waitFor();
  await calculator.getByText('Growth of 6% is not below the 6% discount rate, so this has no finite value.', { exact: true }).waitFor();

  await card.getByRole('button', { name: 'Delete' }).click();
  await screen.getByText('No loans tracked yet.', { exact: true }).waitFor();
  assert.deepEqual(violations, []);
});
