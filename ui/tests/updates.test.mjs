// Updates in Debian's chromium against browser mode: an update feed on loopback offers a newer
// version signed with a key made by minisign for the test; the pill and the dialog offer it, and
// installing replaces a user-local copy of oxbel and runs the new program. Then what's new after a
// version change, and the question asked after a reinstall.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { artifactPath, invokeIn, launchBrowser, scratchFolder, startServing } from './support.mjs';

/** Serves `files` (path → body) on a free loopback port until `t` ends. */
async function feed(t, files) {
  const server = http.createServer((req, res) => {
    const body = files.get(req.url);
    res.writeHead(body === undefined ? 404 : 200, { 'Content-Type': 'application/octet-stream' });
    res.end(body ?? '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return `http://127.0.0.1:${server.address().port}`;
}

test('an update is offered by the pill, installed through the dialog, and run', { timeout: 120000 }, async (t) => {
  const scratch = scratchFolder(t);
  const pub = path.join(scratch, 'update.pub');
  const key = path.join(scratch, 'update.key');
  execFileSync('minisign', ['-G', '-W', '-p', pub, '-s', key], { stdio: 'ignore' });
  const marker = path.join(scratch, 'restarted-with');
  const newBuild = '#!/bin/sh\necho "$@" > "$OXBEL_TEST_MARKER"\n';
  const artifact = path.join(scratch, 'oxbel-0.8.0');
  fs.writeFileSync(artifact, newBuild);
  execFileSync('minisign', ['-S', '-s', key, '-t', 'oxbel 0.8.0', '-m', artifact], { stdio: 'ignore' });
  const files = new Map([['/oxbel-0.8.0', newBuild]]);
  const origin = await feed(t, files);
  files.set(
    '/latest.json',
    JSON.stringify({
      version: '0.8.0',
      notes: 'Faster imports',
      pub_date: '2026-12-01T00:00:00Z',
      platforms: {
        'linux-x86_64': {
          url: `${origin}/oxbel-0.8.0`,
          signature: Buffer.from(fs.readFileSync(`${artifact}.minisig`)).toString('base64'),
        },
      },
    }),
  );

  // A user-local install: a copy of oxbel the user may replace.
  const installed = path.join(scratch, 'bin', 'oxbel');
  fs.mkdirSync(path.dirname(installed));
  fs.copyFileSync(process.env.OXBEL_EXECUTABLE, installed);
  fs.chmodSync(installed, 0o755);
  const built = process.env.OXBEL_EXECUTABLE;
  process.env.OXBEL_EXECUTABLE = installed;
  t.after(() => {
    process.env.OXBEL_EXECUTABLE = built;
  });
  const dataDir = path.join(scratch, 'data');
  const { address } = await startServing(t, dataDir, 0, {
    OXBEL_UPDATE_FEED: `${origin}/latest.json`,
    OXBEL_UPDATE_KEY: Buffer.from(fs.readFileSync(pub)).toString('base64'),
    OXBEL_TEST_MARKER: marker,
  });
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(address);
  const pill = page.getByRole('button', { name: 'Update available' });
  await pill.waitFor({ timeout: 20000 });
  assert.equal(await pill.getAttribute('title'), 'Oxbel 0.8.0 is ready to install');
  assert.equal(await page.locator('.sidebar .update-dot').getAttribute('title'), 'Update 0.8.0 available');
  await pill.click();
  const dialog = page.getByRole('dialog', { name: 'Update Oxbel' });
  await dialog.waitFor();
  assert.equal(
    (await dialog.locator('p').first().textContent()).trim(),
    'Version 0.8.0 is ready to install (you have 0.7.4). The app restarts to finish. Your data stays exactly as it is.',
  );
  assert.equal(await pill.count(), 0, 'the pill gives way to its dialog');
  await page.screenshot({ path: artifactPath('updates', 'dialog.png') });
  await dialog.getByRole('button', { name: 'Install and restart' }).click();

  // The new program runs in place of the old, with the arguments the old one was started with.
  const deadline = Date.now() + 20000;
  while (!fs.existsSync(marker) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  assert.match(fs.readFileSync(marker, 'utf8'), /^serve --data-dir .* --no-open\n$/);
  assert.equal(fs.readFileSync(installed, 'utf8'), newBuild);
  const prefs = JSON.parse(fs.readFileSync(path.join(dataDir, 'device-prefs.json'), 'utf8'));
  assert.equal(prefs.oxbel_updating_to, '0.8.0', 'the next start will know this was an update');
});

const backup = JSON.stringify({
  accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
  transactions: [
    { id: 't1', date: '2024-07-02', type: 'income', amount: 1000, category: 'Salary', description: 'Pay', account: 'acc1' },
    { id: 't2', date: '2024-07-05', type: 'expense', amount: 80.5, category: 'Groceries', description: 'Shop', account: 'acc1' },
  ],
});

test("what's new after a version change, then the reinstall question", { timeout: 120000 }, async (t) => {
  const scratch = scratchFolder(t);
  const { address } = await startServing(t, path.join(scratch, 'data'));
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  // The page's start ends by marking the running version seen; then the ledger arrives and the
  // last version seen becomes 0.7.1.
  const started = page.waitForResponse((response) => response.url().endsWith('/invoke/whats_new'));
  await page.goto(address);
  await started;
  await invokeIn(page, 'owner_restore', { text: backup });
  await invokeIn(page, 'pref_set', { key: 'oxbel_seen_version', value: '0.7.1' });
  await page.reload();
  const notes = page.getByRole('dialog', { name: "What's new" });
  await notes.waitFor({ timeout: 20000 });
  assert.deepEqual(await notes.locator('h3').allTextContents(), ['Version 0.7.4', 'Version 0.7.3', 'Version 0.7.2']);
  await notes.getByRole('button', { name: 'Got it' }).click();
  await notes.waitFor({ state: 'detached' });

  // The sidebar's version opens the inbox on the "whatsnew" notice, read since "Got it".
  await page.getByRole('button', { name: 'v0.7.4' }).click();
  const inbox = page.locator('main .screen.inbox');
  await inbox.getByRole('heading', { name: "What's new", level: 1 }).waitFor();
  await inbox.getByRole('heading', { name: "What's new in Oxbel 0.7.4" }).waitFor();
  assert.deepEqual(await inbox.locator('h3').allTextContents(), ['Version 0.7.3', 'Version 0.7.2']);
  await inbox.getByRole('button', { name: '‹ Inbox' }).click();
  await inbox.getByText('All read', { exact: true }).waitFor();

  // Another installation stamp without an update in progress: a reinstall.
  await invokeIn(page, 'pref_set', { key: 'oxbel_install_stamp', value: '1' });
  await page.reload();
  const question = page.getByRole('dialog', { name: 'Oxbel was reinstalled' });
  await question.waitFor({ timeout: 20000 });
  // The ledger's own default accounts count with the one restored.
  assert.match(
    await question.locator('p').first().textContent(),
    /^Deleting an app leaves its data behind, so the oxbel from before is still on this device: 2 transactions, \d+ accounts\. Keep it and carry on, or remove it from this device and start empty\.$/,
  );
  assert.equal(await page.getByRole('dialog', { name: "What's new" }).count(), 0, 'no notes over the question');
  await question.getByRole('button', { name: 'Remove it from this device' }).click();
  await question.getByText(/^2 transactions, \d+ accounts, and every receipt image/).waitFor();
  await page.keyboard.press('Escape');
  await question.getByRole('button', { name: 'Keep it' }).waitFor();
  await question.getByRole('button', { name: 'Remove it from this device' }).click();
  const slider = question.getByRole('slider', { name: 'Drag to remove' });
  await slider.focus();
  await page.keyboard.press('End');
  await page.getByText('Removed from this device.').waitFor();
  await question.waitFor({ state: 'detached' });
  assert.equal(await invokeIn(page, 'reinstall_question'), null);
  await page.reload();
  await page.locator('main .screen').first().waitFor();
  assert.equal(await page.getByRole('dialog', { name: 'Oxbel was reinstalled' }).count(), 0);
});
