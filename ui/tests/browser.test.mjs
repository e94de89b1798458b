// Browser mode in Debian's chromium: the page loads under its content-security policy and shows
// what the host answered through invoke.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { artifactPath, launchBrowser, policyViolations, scratchFolder, serve } from './support.mjs';

test('the page shows what the host answered through invoke', { timeout: 90000 }, async (t) => {
  const scratch = scratchFolder(t);
  const address = await serve(t, join(scratch, 'data'));
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  const violations = policyViolations(page);

  await page.goto(address);
  assert.doesNotMatch(page.url(), /token=/, 'the token leaves the address bar');

  const version = page.locator('.sidebar .version');
  await version.waitFor({ timeout: 20000 });
  const answered = await page.evaluate(() => fetch('/invoke/app_version', { method: 'POST', body: '{}' }).then((r) => r.json()));
  assert.equal(answered, '0.7.4');
  assert.equal(await version.textContent(), `v${answered}`);
  const unassigned = page.locator('.sidebar [data-tour="nav-unassigned"]');
  await page.waitForFunction(() => document.querySelector('.sidebar [data-tour="nav-unassigned"]')?.getAttribute('title'));
  assert.equal(await unassigned.getAttribute('title'), 'Transactions still waiting for a profile');
  assert.deepEqual(violations, []);

  await page.screenshot({ path: artifactPath('browser.png') });
});
