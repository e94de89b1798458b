// The year in review in Debian's chromium against browser mode: opened from its card on the
// Insights screen, switched between kinds of year and years, stepped through with the arrow keys and clicks on the stage, closed with
// Escape, and its "Download summary" saves a year-summary PDF from the export dialog, read back
// with pdftotext. Screenshots in test-artifacts/year_review/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { artifactPath, openWithLedger, scratchFolder } from './support.mjs';

// One finished financial year (2025-26): pay, spending on two accounts, money put into savings
// and a transfer between the two accounts, which counts nowhere.
const backup = JSON.stringify({
  accounts: [
    { id: 'eve', name: 'Everyday', short: 'EVD', type: 'debit', color: '#2563eb' },
    { id: 'card', name: 'Card', short: 'CRD', type: 'credit' },
  ],
  transactions: [
    { id: 't1', date: '2025-07-01', type: 'income', amount: 5000, category: 'Salary', description: 'Pay', account: 'eve' },
    { id: 't2', date: '2025-07-03', type: 'expense', amount: 120.4, category: 'Groceries', description: 'Woolworths 1234', account: 'eve' },
    { id: 't3', date: '2025-08-14', type: 'expense', amount: 89.6, category: 'Groceries', description: 'WOOLWORTHS 99', account: 'card' },
    { id: 't4', date: '2025-09-20', type: 'expense', amount: 950, category: 'Shopping', description: 'Laptop', account: 'card' },
    { id: 't5', date: '2025-11-02', type: 'expense', amount: 60, category: 'Transport', description: 'Petrol', account: 'card' },
    { id: 't6', date: '2025-12-24', type: 'expense', amount: 400, category: 'Savings', description: 'To savings', account: 'eve' },
    { id: 't7', date: '2026-02-10', type: 'transfer', amount: 200, category: 'Transfer', description: 'Pay card', fromAccount: 'eve', toAccount: 'card' },
  ],
});

// Each slide in order: its id and a text it shows.
const slides = [
  ['first', '6 transactions across 2 accounts. Tap to go through it.'],
  ['flow', '$1,220.00 of that was spending; the rest went into savings and investments. You kept $3,380.00.'],
  ['topcat', '$950.00, 77.9% of everything you spent, over 1 transaction.'],
  ['categories', 'Where it went'],
  ['merchants', '$950.00 over 1 visit.'],
  ['moments', 'Laptop on 20/09/2025, from Card.'],
  ['months', 'September 2025'],
  ['last', 'The plain version, every category by account, month by month, is a download away.'],
];

test('the year in review, stepped through and exported as a PDF', { timeout: 180000 }, async (t) => {
  // The host saves into the Downloads folder, else the home folder: a scratch home keeps the
  // test's files out of the user's.
  const home = scratchFolder(t);
  process.env.HOME = home;
  const { page } = await openWithLedger(t, backup);
  await page.locator('.sidebar').getByText('Insights', { exact: true }).click();
  const card = page.locator('main .year-card');
  await card.getByText('FY 2025-26: where it came from, where it went, and which account paid.', { exact: true }).waitFor();
  assert.equal(await card.getByRole('heading').textContent(), 'Your year, wrapped');
  await card.getByRole('button', { name: 'Open' }).click();

  const review = page.getByRole('dialog', { name: 'Wrapped, FY 2025-26' });
  await review.waitFor();
  const stage = review.locator('.yr-stage');
  const showing = async (index) => {
    const [id, text] = slides[index];
    await review.locator(`.yr-stage[data-slide="${id}"]`).getByText(text, { exact: true }).waitFor();
    assert.equal(await review.locator('.yr-counter').textContent(), `${index + 1} of ${slides.length}`);
    assert.equal(await review.locator('.yr-progress .filled').count(), index + 1);
  };
  await showing(0);
  assert.equal(await review.getByRole('group', { name: 'Kind of year' }).count(), 1);
  assert.ok(await review.getByRole('button', { name: 'Previous' }).isDisabled());
  await page.screenshot({ path: artifactPath('year_review', 'first.png') });

  // The calendar years start on the newest finished one; a year of a transfer alone has nothing.
  await review.getByRole('button', { name: 'Calendar year' }).click();
  const calendar = page.getByRole('dialog', { name: 'Wrapped, 2025' });
  await calendar.getByText('6 transactions across 2 accounts. Tap to go through it.', { exact: true }).waitFor();
  await calendar.getByRole('combobox', { name: 'Which year' }).selectOption({ label: '2026 so far' });
  const running = page.getByRole('dialog', { name: 'Wrapped, 2026 so far' });
  await running.getByText('No transactions in 2026 so far that count as money in or out.', { exact: true }).waitFor();
  assert.equal(await running.locator('.yr-counter').count(), 0);
  await running.getByRole('button', { name: 'Financial year' }).click();
  await showing(0);

  for (let i = 1; i < slides.length; i += 1) {
    await page.keyboard.press('ArrowRight');
    await showing(i);
  }
  assert.ok(await review.getByRole('button', { name: 'Next' }).isDisabled());
  await page.keyboard.press('ArrowRight'); // past the end: stays
  await showing(slides.length - 1);
  await page.keyboard.press('ArrowLeft');
  await showing(slides.length - 2);
  const months = review.locator('.yr-month');
  assert.equal(await months.count(), 12);
  assert.equal(await months.nth(2).getAttribute('title'), 'September 2025: $950.00');

  // A click in the stage's left third steps back, anywhere else forward.
  const box = await stage.boundingBox();
  await stage.click({ position: { x: box.width * 0.1, y: box.height - 10 } });
  await showing(slides.length - 3);
  await stage.click({ position: { x: box.width * 0.8, y: box.height - 10 } });
  await showing(slides.length - 2);
  await review.getByRole('button', { name: 'Next' }).click();
  await showing(slides.length - 1);
  await page.screenshot({ path: artifactPath('year_review', 'last.png') });

  await review.getByRole('button', { name: 'Start again' }).click();
  await showing(0);
  for (let i = 1; i < slides.length; i += 1) await page.keyboard.press('ArrowRight');
  await showing(slides.length - 1);

  await review.getByRole('button', { name: 'Download summary' }).click();
  const dialog = page.getByRole('dialog', { name: 'Export' });
  await dialog.waitFor();
  assert.equal(await dialog.getByRole('button', { name: 'Year summary' }).getAttribute('aria-pressed'), 'true');
  assert.equal(await dialog.getByRole('textbox', { name: 'From', exact: true }).inputValue(), '01/07/2025');
  assert.equal(await dialog.getByRole('textbox', { name: 'To', exact: true }).inputValue(), '30/06/2026');
  await dialog.getByRole('button', { name: /^PDF/ }).click();
  await dialog.getByRole('button', { name: 'Export 7' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByText(`Year summary PDF saved to ${home}`).waitFor();

  const saved = path.join(home, 'oxbel-year-summary-2025-07-01-to-2026-06-30.pdf');
  const text = execFileSync('pdftotext', ['-layout', saved, '-'], { encoding: 'utf8' });
  const lines = text.split('\n').map((line) => line.trim().replace(/\s+/g, ' '));
  for (const row of [
    'Year summary',
    'From 01/07/2025 to 30/06/2026',
    'Money in +5,000.00',
    'Money out -1,620.00',
    'of which spent -1,220.00',
    'Net +3,380.00',
    'Groceries -120.40 -89.60 -210.00',
    'Total +4,479.60 -1,099.60 +3,380.00',
    'Laptop 1 -950.00',
    'WOOLWORTHS 99 2 -210.00',
    'July 2025 +5,000.00 -120.40 +4,879.60',
    'September 2025 0.00 -950.00 -950.00',
  ])
    assert.ok(lines.includes(row), `the PDF has the row "${row}":\n${text}`);
  assert.match(text, /6 transactions\. 1 moved between your own accounts and are not counted\./);

  // The review stayed open under the export dialog; Escape closes it.
  await review.waitFor();
  await page.keyboard.press('Escape');
  await review.waitFor({ state: 'detached' });
});
