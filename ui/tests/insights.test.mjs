// The Insights screen in Debian's chromium against browser mode: a monthly subscription that went
// up in price shows on "Quietly getting more expensive"; a gym that stopped months ago is asked
// about, and answering removes the question, which stays answered after the server restarts.
// The Overview's Today card pages through its insights. Screenshots in test-artifacts/insights/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, invokeIn, openWithLedger, startServing } from './support.mjs';

/** The local date `days` before today, YYYY-MM-DD. */
function daysAgo(days) {
  const now = new Date();
  const d = new Date(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate() - days));
  return d.toISOString().slice(0, 10);
}

let next = 0;
const charge = (days, amount, description, category) => ({
  id: `00000000001${String(++next).padStart(2, '0')}`,
  date: daysAgo(days),
  type: 'expense',
  amount,
  description,
  category,
  account: 'acc1',
  profile: 'Personal',
});

const backup = JSON.stringify({
  accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit', balance: 5000 }],
  transactions: [
    charge(120, 15.99, 'Streamflix', 'Entertainment'),
    charge(90, 15.99, 'Streamflix', 'Entertainment'),
    charge(60, 15.99, 'Streamflix', 'Entertainment'),
    charge(30, 18.99, 'Streamflix', 'Entertainment'),
    charge(200, 60, 'Iron Gym', 'Health'),
    charge(170, 60, 'Iron Gym', 'Health'),
    charge(140, 60, 'Iron Gym', 'Health'),
  ],
  recurringDecisions: { 'iron gym': { kind: 'subscription', decidedAt: '2025-01-01T00:00:00.000Z' } },
});

async function openInsights(page) {
  await page.locator('.sidebar').getByText('Insights', { exact: true }).click();
  await page.locator('main .screen.insights .insight-grid').waitFor({ timeout: 20000 });
}

test('price rises and a stopped payment on the Insights screen', { timeout: 120000 }, async (t) => {
  const { page, violations, dataDir, stop } = await openWithLedger(t, backup);
  await openInsights(page);

  await t.test('a subscription that rose in price shows its rise and yearly effect', async () => {
    const card = page.locator('.rises-card');
    await card.waitFor();
    assert.match(await card.textContent(), /1 charge\+\$36 a year, at the new prices/);
    assert.match(await card.textContent(), /Streamflix\$15\.99 → \$18\.99\+\$36\/yr/);
    await page.screenshot({ path: artifactPath('insights', 'screen.png'), fullPage: true });
  });

  await t.test('answering the stopped item removes its question', async () => {
    const question = page.locator('.question-card');
    assert.equal(await question.locator('h2').textContent(), 'Iron Gym has stopped');
    await question.getByRole('button', { name: /I cancelled it/ }).click();
    await question.waitFor({ state: 'detached' });
    const stored = await invokeIn(page, 'insights_view');
    assert.equal(stored.recurring.question, null);
  });

  await t.test('the answer survives a restart', async () => {
    await stop();
    const { address } = await startServing(t, dataDir);
    await page.goto(address);
    await page.locator('main .screen').first().waitFor({ timeout: 20000 });
    await openInsights(page);
    await page.locator('.rises-card').waitFor();
    assert.equal(await page.locator('.question-card').count(), 0);
  });

  await t.test('the window picker stores its window', async () => {
    await page.getByTitle('Change the window').click();
    await page.getByRole('option', { name: 'Year to date', exact: true }).click();
    await page.getByTitle('Change the window').filter({ hasText: /to date/ }).waitFor();
    assert.equal((await invokeIn(page, 'insights_view')).period.key, 'ytd');
  });

  await t.test('the Today card pages through the insights and wraps around', async () => {
    await page.locator('.sidebar').getByText('Overview', { exact: true }).click();
    const card = page.locator('.daily-insight');
    await card.waitFor({ timeout: 20000 });
    const counter = card.locator('.insight-nav .muted');
    const total = Number((await counter.textContent()).split(' of ')[1]);
    assert.ok(total > 1, 'more than one insight');
    const first = await card.locator('h3').textContent();
    await card.getByRole('button', { name: 'Previous insight' }).click();
    assert.equal(await counter.textContent(), `${total} of ${total}`);
    await card.getByRole('button', { name: 'Next insight' }).click();
    assert.equal(await card.locator('h3').textContent(), first);
  });

  await t.test('a touch swipe steps, a mouse drag or a mostly vertical swipe does not', async () => {
    const card = page.locator('.daily-insight');
    const counter = card.locator('.insight-nav .muted');
    const swipe = async (pointerType, dx, dy) => {
      const body = card.locator('.insight-body');
      await body.dispatchEvent('pointerdown', { pointerType, clientX: 200, clientY: 100, isPrimary: true });
      await body.dispatchEvent('pointerup', { pointerType, clientX: 200 + dx, clientY: 100 + dy, isPrimary: true });
    };
    assert.match(await counter.textContent(), /^1 of /);
    await swipe('mouse', -120, 0);
    assert.match(await counter.textContent(), /^1 of /, 'a mouse drag is not a swipe');
    await swipe('touch', -60, 50);
    assert.match(await counter.textContent(), /^1 of /, 'not 1.5 times the vertical travel');
    await swipe('touch', -40, 0);
    assert.match(await counter.textContent(), /^1 of /, 'not more than 40 pixels');
    await swipe('touch', -80, 20);
    assert.match(await counter.textContent(), /^2 of /, 'leftwards goes to the next');
    await swipe('pen', 80, 0);
    assert.match(await counter.textContent(), /^1 of /, 'rightwards goes back');
  });

  assert.deepEqual(violations, []);
});
