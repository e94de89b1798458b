// The account card against a real oxbel-sync: create an account with the mailed code, turn the
// password lock on, sign out, and sign back in, which opens the same encrypted data key; then
// change the password and sign in with the new one, which still opens that key. Sync now, the
// password reset, and a receipt image reaching a second device (a second data folder) by a sync or,
// when that device lacks the file, by its viewer.

import assert from 'node:assert/strict';
import { createHmac } from 'node:crypto';
import { after, test } from 'node:test';
import { join } from 'node:path';
import { invokeIn, launchBrowser, openSettingsSection, scratchFolder, startServing } from './support.mjs';
import { png } from './support/images.mjs';
import { startSyncStack } from './support/sync_stack.mjs';

const stack = await startSyncStack();
after(() => stack.stop());

const email = 'ann@example.org';
const password = 'Correct horse 1!';

// The authenticator app's code for a base32 key at this moment (30-second steps, 6 digits, SHA-1).
function totp(secret, now = Date.now()) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const ch of secret.replace(/=+$/, '').toUpperCase()) bits += alphabet.indexOf(ch).toString(2).padStart(5, '0');
  const key = Buffer.from(bits.match(/.{8}/g).map((byte) => parseInt(byte, 2)));
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(now / 30000)));
  const mac = createHmac('sha1', key).update(counter).digest();
  const at = mac[mac.length - 1] & 0xf;
  return String((mac.readUInt32BE(at) & 0x7fffffff) % 1000000).padStart(6, '0');
}

/** Types `code` into the focused code box as keys arriving faster than the page redraws: every
 * digit lands before the boxes are drawn again. */
async function typeInOneGo(page, code) {
  await page.evaluate((digits) => {
    for (const digit of digits) {
      const box = document.activeElement;
      box.value += digit;
      box.dispatchEvent(new InputEvent('input', { bubbles: true, data: digit }));
    }
  }, code);
}

async function mailArrives(address, count) {
  const deadline = Date.now() + 20000;
  while (stack.mailCount(address) < count) {
    assert.ok(Date.now() < deadline, `no mail number ${count} for ${address}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function settled(page) {
  await page.waitForFunction(async () => {
    const response = await fetch('/invoke/account_view', { method: 'POST', body: '{}' });
    const card = await response.json();
    return card.busy === '' && !card.loading;
  });
}

/** The app in browser mode on a fresh data folder, pointed at the stack, its first screen shown. */
async function openApp(t) {
  const scratch = scratchFolder(t);
  const { address } = await startServing(t, join(scratch, 'data'), 0, {
    OXBEL_BACKEND_URL: stack.baseUrl,
    OXBEL_BACKEND_ANON_KEY: stack.anonKey,
    OXBEL_TEST_LOOPBACK_HTTP: '1',
    OXBEL_TEST_MEMORY_SECRETS: '1',
  });
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(address);
  await page.locator('main .screen').first().waitFor({ timeout: 20000 });
  return page;
}

test('signs up with the mailed code, locks, signs out and signs back in', { timeout: 180000 }, async (t) => {
  const page = await openApp(t);
  await openSettingsSection(page, 'Accounts');
  const card = page.locator('.account-card');
  await card.getByText('Oxbel works fully without an account.', { exact: false }).waitFor();

  await card.getByRole('button', { name: 'New? Create account' }).click();
  await card.getByLabel('Email').fill(email);
  await card.getByLabel('Password', { exact: true }).fill('short');
  await card.getByLabel('Confirm password').fill('short');
  await card.getByRole('button', { name: 'Create account' }).click();
  await card.locator('.rule-unmet').filter({ hasText: 'An upper case letter' }).waitFor();
  assert.equal(stack.mailCount(email), 0, 'a password that breaks the rules sends nothing');

  await card.getByLabel('Password', { exact: true }).fill(password);
  await card.getByLabel('Confirm password').fill(password);
  await card.getByRole('button', { name: 'Create account' }).click();
  await card.getByRole('alert').filter({ hasText: 'Tick the box to agree to the Terms and Privacy Policy.' }).waitFor();
  await card.getByRole('checkbox').check();
  await card.getByRole('button', { name: 'Create account' }).click();
  await card.getByRole('status').filter({ hasText: 'Account created. Enter the 8-digit code we emailed you to verify it.' }).waitFor();
  await settled(page);

  const code = stack.latestCode(email);
  assert.match(code, /^\d{8}$/);
  await card.getByLabel('Email verification code, digit 1 of 8').click();
  await page.keyboard.type(code);
  await page.locator('#oxbel-toast').filter({ hasText: 'Account verified.' }).waitFor();
  await card.getByText(`Signed in as ${email}`).waitFor();
  await card.getByText('Unlocked', { exact: true }).waitFor();

  await card.getByRole('checkbox', { name: 'Require my password on every launch' }).check();
  await page.locator('#oxbel-toast').filter({ hasText: 'Password lock on.' }).waitFor();

  await card.getByRole('button', { name: 'Sign out' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Signed out.' }).waitFor();
  await card.getByRole('button', { name: 'Have an account? Sign in' }).click();

  await card.getByLabel('Email').fill(email);
  await card.getByLabel('Password', { exact: true }).fill('Wrong horse 1!');
  await card.getByRole('button', { name: 'Sign in', exact: true }).click();
  await card.getByRole('alert').filter({ hasText: 'That email and password do not match an account.' }).waitFor();

  await card.getByLabel('Password', { exact: true }).fill(password);
  await card.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Signed in.' }).waitFor();
  await card.getByText('Unlocked', { exact: true }).waitFor();
  const view = await invokeIn(page, 'account_view');
  assert.equal(view.error.first, '', 'the existing key opened with the password');
  assert.equal(view.signedIn, true);

  const changed = 'Battery staple 2?';
  await card.getByRole('button', { name: 'Change password' }).click();
  const dialog = card.getByRole('dialog', { name: 'Change password' });
  await dialog.getByText('Your encryption key is re-wrapped under the new password.', { exact: false }).waitFor();
  await dialog.getByLabel('New password', { exact: true }).fill(changed);
  await dialog.getByLabel('Confirm new password').fill('Battery staple 2');
  await dialog.getByRole('button', { name: 'Change password' }).click();
  await dialog.locator('.rule-unmet').filter({ hasText: 'Both passwords match' }).waitFor();
  await dialog.getByLabel('Confirm new password').fill(changed);
  await dialog.getByRole('button', { name: 'Change password' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Password changed. Your encrypted data is re-wrapped, no re-upload needed.' }).waitFor();
  await dialog.waitFor({ state: 'detached' });

  await card.getByRole('button', { name: 'Sign out' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Signed out.' }).waitFor();
  await card.getByLabel('Email').fill(email);
  await card.getByLabel('Password', { exact: true }).fill(password);
  await card.getByRole('button', { name: 'Sign in', exact: true }).click();
  await card.getByRole('alert').filter({ hasText: 'That email and password do not match an account.' }).waitFor();
  await card.getByLabel('Password', { exact: true }).fill(changed);
  await card.getByRole('button', { name: 'Sign in', exact: true }).click();
  await card.getByText('Unlocked', { exact: true }).waitFor();
  const reopened = await invokeIn(page, 'account_view');
  assert.equal(reopened.error.first, '', 'the key re-wrapped under the new password opens');

  await card.getByRole('button', { name: 'Sign out' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Signed out.' }).waitFor();
  await card.getByRole('button', { name: 'New? Create account' }).click();
  await card.getByLabel('Email').fill(email);
  await card.getByLabel('Password', { exact: true }).fill('Other horse 3#');
  await card.getByLabel('Confirm password').fill('Other horse 3#');
  await card.getByRole('checkbox').check();
  const mailed = stack.mailCount(email);
  await card.getByRole('button', { name: 'Create account' }).click();
  await mailArrives(email, mailed + 1);
  await card.getByLabel('Email verification code, digit 1 of 8').click();
  await typeInOneGo(page, stack.latestCode(email));
  await card.getByRole('alert').filter({ hasText: 'There is already an account with that email.' }).waitFor();
  await card.getByRole('button', { name: 'Sign in instead' }).click();
  await card.getByRole('button', { name: 'New? Create account' }).waitFor();
  assert.equal(await card.getByLabel('Email', { exact: true }).inputValue(), email, 'the e-mail carries over to signing in');
  await card.getByLabel('Password', { exact: true }).fill(changed);
  await card.getByRole('button', { name: 'Sign in', exact: true }).click();
  await card.getByText('Unlocked', { exact: true }).waitFor();
  assert.equal((await invokeIn(page, 'account_view')).error.first, '', 'the existing account kept its password');

  await card.getByRole('button', { name: 'Two-factor' }).click();
  const twoFactor = card.getByRole('dialog', { name: 'Two-factor authentication' });
  await twoFactor.getByRole('button', { name: 'Set up authenticator app' }).click();
  const secret = (await twoFactor.locator('.account-secret').textContent()).trim();
  assert.match(secret, /^[A-Z2-7]{16,}=*$/);
  assert.match(await twoFactor.getByRole('img').getAttribute('src'), /^data:image\/svg\+xml/);
  const appCode = twoFactor.getByPlaceholder('123456');
  await appCode.fill('12345');
  await twoFactor.getByRole('button', { name: 'Verify & enable' }).click();
  await card.getByRole('alert').filter({ hasText: 'Enter the 6-digit code from your app.' }).waitFor();
  await appCode.fill(totp(secret));
  await twoFactor.getByRole('button', { name: 'Verify & enable' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Two-factor authentication is on.' }).waitFor();
  await twoFactor.getByText('Authenticator app', { exact: false }).waitFor();
  assert.equal(await twoFactor.locator('.account-secret').count(), 0, 'the key is no longer shown once enrolled');
  await twoFactor.getByRole('button', { name: 'Turn off' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Two-factor turned off.' }).waitFor();
  await twoFactor.getByRole('button', { name: 'Set up authenticator app' }).waitFor();

  // A reinstall (another installation stamp, no update in progress) ends the session on this
  // device and forgets the key; the account itself stays, so signing in again works.
  await invokeIn(page, 'pref_set', { key: 'oxbel_install_stamp', value: '1' });
  await page.reload();
  const question = page.getByRole('dialog', { name: 'Oxbel was reinstalled' });
  await question.getByText(/^You have been signed out, so nothing syncs until you sign in again\. /).waitFor({ timeout: 20000 });
  await question.getByRole('button', { name: 'Keep it' }).click();
  await question.waitFor({ state: 'detached' });
  await openSettingsSection(page, 'Accounts');
  await card.getByRole('button', { name: 'New? Create account' }).waitFor({ timeout: 20000 });
  assert.equal((await invokeIn(page, 'account_view')).signedIn, false);
  await card.getByLabel('Email', { exact: true }).fill(email);
  await card.getByLabel('Password', { exact: true }).fill(changed);
  await card.getByRole('button', { name: 'Sign in', exact: true }).click();
  await card.getByText('Unlocked', { exact: true }).waitFor();

  await card.getByRole('button', { name: 'Delete account' }).click();
  await card.getByRole('heading', { name: 'Delete your Oxbel account' }).waitFor();
  assert.equal(await card.getByLabel('Account email').inputValue(), email);
  await card.getByRole('button', { name: 'Email verification code' }).click();
  await card.getByRole('alert').filter({ hasText: 'Enter your account email and app password.' }).waitFor();
  const beforeDeletionMail = stack.mailCount(email);
  await card.getByLabel('App password').fill(changed);
  await card.getByRole('button', { name: 'Email verification code' }).click();
  await card.getByRole('status').filter({ hasText: `We emailed a code to ${email}. Only the newest code works.` }).waitFor();
  await mailArrives(email, beforeDeletionMail + 1);
  const slider = card.getByRole('slider');
  assert.equal(await slider.isDisabled() || (await slider.getAttribute('aria-disabled')) === 'true', true, 'no slide before the code');
  await card.getByLabel('Account deletion verification code, digit 1 of 8').click();
  await page.keyboard.type(stack.latestCode(email));
  await slider.focus();
  await page.keyboard.press('End');
  await page.locator('#oxbel-toast').filter({ hasText: 'Oxbel account deleted. Your local oxbel remains on this device.' }).waitFor();
  await card.getByRole('button', { name: 'New? Create account' }).waitFor();
  await card.getByLabel('Email', { exact: true }).fill(email);
  await card.getByLabel('Password', { exact: true }).fill(changed);
  await card.getByRole('button', { name: 'Sign in', exact: true }).click();
  await card.getByRole('alert').waitFor();
  assert.equal((await invokeIn(page, 'account_view')).signedIn, false, 'the deleted account no longer signs in');
});

test('syncs now, signs out only after a pass, and resets a forgotten password from this device', { timeout: 180000 }, async (t) => {
  const page = await openApp(t);
  const backup = JSON.stringify({
    transactions: [
      { id: 't1', date: '2025-03-04', type: 'expense', amount: 4.5, description: 'Coffee' },
      { id: 't2', date: '2025-03-05', type: 'expense', amount: 12, description: 'Lunch' },
    ],
  });
  await invokeIn(page, 'owner_restore', { text: backup });
  await openSettingsSection(page, 'Accounts');
  const card = page.locator('.account-card');
  await card.getByText('Oxbel works fully without an account.', { exact: false }).waitFor();

  const address2 = 'bea@example.org';
  await invokeIn(page, 'account_sign_up', { email: address2, password, confirm: password, terms: true });
  await settled(page);
  await invokeIn(page, 'account_verify', { code: stack.latestCode(address2) });
  await settled(page);
  await page.reload();
  await openSettingsSection(page, 'Accounts');
  await card.getByText('Unlocked', { exact: true }).waitFor();

  await card.getByRole('button', { name: 'Sync now' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: /^Synced · \d+ added, \d+ updated, \d+ pushed$/ }).waitFor();
  await card.getByText('Last synced ', { exact: false }).waitFor();

  const allRows = async () => (await invokeIn(page, 'transactions_view', { changes: { fy: '', profile: '', account: '' } })).count;
  assert.equal(await allRows(), 2);
  await card.getByRole('button', { name: 'Sign out' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: 'Signed out. Synced data cleared from this device.' }).waitFor();
  assert.equal(await allRows(), 0, 'signing out clears the synced records');

  await card.getByLabel('Email').fill(address2);
  await card.getByRole('button', { name: 'Forgot password?' }).click();
  await card.getByRole('status').filter({ hasText: 'If an account exists for that email, a code is on its way.' }).waitFor();
  await mailArrives(address2, 2);
  const fresh = 'New battery 4$';
  await card.getByLabel('Password reset code, digit 1 of 8').click();
  await page.keyboard.type(stack.latestCode(address2));
  await card.getByLabel('New password', { exact: true }).fill(fresh);
  await card.getByLabel('Confirm new password').fill(fresh);
  await card.getByRole('button', { name: 'Reset password' }).click();
  await card.getByText('This device has no transactions.').waitFor();
  await card.getByRole('button', { name: 'Cancel' }).last().click();
  await card.getByText('Set a new password').waitFor({ state: 'detached' });

  await invokeIn(page, 'owner_restore', { text: backup });
  await card.getByRole('button', { name: 'Forgot password?' }).click();
  await mailArrives(address2, 3);
  await card.getByLabel('Password reset code, digit 1 of 8').click();
  await page.keyboard.type(stack.latestCode(address2));
  await card.getByLabel('New password', { exact: true }).fill(fresh);
  await card.getByLabel('Confirm new password').fill(fresh);
  await card.getByRole('button', { name: 'Reset password' }).click();
  await page.locator('#oxbel-toast').filter({ hasText: /^Password reset · cloud copy re-encrypted from this device \(\d+ records\)\.$/ }).waitFor();
  await card.getByText('Unlocked', { exact: true }).waitFor();
});

test('a receipt attached on one device is on the other after a sync', { timeout: 180000 }, async (t) => {
  const owner = 'cal@example.org';
  const now = new Date();
  const today = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
  const first = await openApp(t);
  await invokeIn(first, 'owner_restore', {
    text: JSON.stringify({
      accounts: [{ id: 'acc1', name: 'Everyday', short: 'EVD', type: 'debit' }],
      transactions: [{ id: 'r1', date: today, type: 'expense', amount: 64.5, description: 'Stationery', account: 'acc1', profile: 'Personal' }],
    }),
  });
  await invokeIn(first, 'account_sign_up', { email: owner, password, confirm: password, terms: true });
  await settled(first);
  await invokeIn(first, 'account_verify', { code: stack.latestCode(owner) });
  await settled(first);
  await first.reload();

  await first.locator('.sidebar').getByText('Transactions').click();
  const row = first.locator('tr.tx-row').filter({ hasText: 'Stationery' });
  await row.getByRole('button', { name: 'Edit' }).click();
  const editor = first.locator('.tx-modal');
  await editor.locator('input[type=file]').setInputFiles({ name: 'shop.png', mimeType: 'image/png', buffer: png(800, 600) });
  await editor.getByAltText('Receipt preview').waitFor({ timeout: 20000 });
  await editor.getByRole('button', { name: 'Save changes' }).click();
  await editor.waitFor({ state: 'detached', timeout: 20000 });
  await openSettingsSection(first, 'Accounts');
  const card = first.locator('.account-card');
  await card.getByRole('button', { name: 'Sync now' }).click();
  await first.locator('#oxbel-toast').filter({ hasText: /^Synced · \d+ added, \d+ updated, \d+ pushed · 1 uploaded$/ }).waitFor({ timeout: 30000 });

  const second = await openApp(t);
  await invokeIn(second, 'account_sign_in', { email: owner, password });
  await settled(second);
  await openSettingsSection(second, 'Accounts');
  const other = second.locator('.account-card');
  await other.getByText('Unlocked', { exact: true }).waitFor();
  await other.getByRole('button', { name: 'Sync now' }).click();
  await second.locator('#oxbel-toast').filter({ hasText: /^Synced · / }).waitFor({ timeout: 30000 });
  await second.locator('.sidebar').getByText('Receipts').click();
  await second.getByText('1 receipt across 1 month').waitFor({ timeout: 20000 });
  await second.locator('.receipts-month-head').click();
  await second.locator('.receipts-row').filter({ hasText: 'Stationery' }).click();
  await second.locator('.receipt-viewer img').waitFor({ timeout: 20000 });
  assert.equal(await second.locator('.receipt-viewer').getByText('Not on this device', { exact: false }).count(), 0);

  // Without the file here, the viewer brings the image down from the cloud and keeps it.
  const editor2 = await invokeIn(second, 'transaction_editor', { id: 'r1' });
  const name = editor2.form.receipt.slice('receipt:'.length);
  await invokeIn(second, 'delete_receipt', { name });
  await second.keyboard.press('Escape');
  await second.locator('.receipt-viewer').waitFor({ state: 'detached' });
  await second.locator('.receipts-row').filter({ hasText: 'Stationery' }).click();
  await second.locator('.receipt-viewer img').waitFor({ timeout: 20000 });
  assert.match(await invokeIn(second, 'read_receipt', { name }), /^data:image\/jpeg;base64,/);
});
