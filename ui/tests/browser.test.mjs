// Browser mode in Debian's chromium, driven by playwright-core (no browser is downloaded): the page
// loads under its content-security policy and shows what the host answered through invoke.
// Needs OXBEL_EXECUTABLE, the built oxbel; ctest sets it.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const oxbel = process.env.OXBEL_EXECUTABLE;
const artifacts = fileURLToPath(new URL('../../test-artifacts/', import.meta.url));

/** Starts `oxbel serve` and resolves with the child and the address from its first line. */
function serve(dataDir) {
  const child = spawn(oxbel, ['serve', '--data-dir', dataDir, '--port', '0', '--no-open'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('oxbel serve printed no address')), 20000);
    child.on('error', reject);
    createInterface({ input: child.stdout }).once('line', (line) => {
      clearTimeout(timer);
      const match = /^oxbel: serving at (http:\/\/127\.0\.0\.1:\d+\/\?token=[A-Za-z0-9_-]{32,})$/.exec(line);
      if (match) resolve({ child, address: match[1] });
      else reject(new Error(`unexpected first line: ${line}`));
    });
  });
}

test('the page shows what the host answered through invoke', { timeout: 90000 }, async (t) => {
  assert.ok(oxbel, 'OXBEL_EXECUTABLE names the oxbel to test');
  const scratch = mkdtempSync(join(tmpdir(), 'oxbel-browser-'));
  t.after(() => rmSync(scratch, { recursive: true, force: true }));
  const dataDir = join(scratch, 'data');

  const { child, address } = await serve(dataDir);
  t.after(() => child.kill('SIGTERM'));

  const context = await chromium.launchPersistentContext(join(scratch, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  t.after(() => context.close());
  const page = context.pages()[0] ?? (await context.newPage());
  const policyViolations = [];
  page.on('console', (message) => {
    if (/Content.Security.Policy/i.test(message.text())) policyViolations.push(message.text());
  });

  await page.goto(address);
  assert.doesNotMatch(page.url(), /token=/, 'the token leaves the address bar');

  const databaseFile = page.locator('.path');
  await databaseFile.waitFor({ timeout: 20000 });
  assert.equal(await databaseFile.textContent(), join(dataDir, 'oxbel.db'));
  assert.equal(await page.getByTestId('records').textContent(), '0');
  assert.deepEqual(policyViolations, []);

  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: join(artifacts, 'browser.png') });
});
