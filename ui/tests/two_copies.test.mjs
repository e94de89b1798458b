// Two copies of browser mode in one browser, and a tab whose copy was restarted: each tab keeps
// working with its own copy, and a tab its copy no longer accepts says so instead of failing with
// a raw status.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { invokeIn, launchBrowser, scratchFolder, startServing } from './support.mjs';

const portOf = (address) => Number(new URL(address).port);

test('a second copy on another port leaves the first tab working', async (t) => {
  const scratch = scratchFolder(t);
  const first = await startServing(t, join(scratch, 'first'));
  const second = await startServing(t, join(scratch, 'second'));
  const context = await launchBrowser(t, scratch);
  const firstTab = context.pages()[0] ?? (await context.newPage());
  await firstTab.goto(first.address);
  await firstTab.locator('main .screen').first().waitFor({ timeout: 20000 });

  const secondTab = await context.newPage();
  await secondTab.goto(second.address);
  await secondTab.locator('main .screen').first().waitFor({ timeout: 20000 });

  assert.equal((await invokeIn(firstTab, 'owner_state')).hydrated, true);
  assert.equal((await invokeIn(secondTab, 'owner_state')).hydrated, true);
  await firstTab.reload();
  await firstTab.locator('main .screen').first().waitFor({ timeout: 20000 });
});

test('a tab whose copy was restarted says so, and so does reloading it', async (t) => {
  const scratch = scratchFolder(t);
  const data = join(scratch, 'data');
  const running = await startServing(t, data);
  const context = await launchBrowser(t, scratch);
  const tab = context.pages()[0] ?? (await context.newPage());
  await tab.goto(running.address);
  await tab.locator('main .screen').first().waitFor({ timeout: 20000 });

  await running.stop();
  await startServing(t, data, portOf(running.address));  // a new launch: a new token on the same port

  // The shell asks for its badges every two seconds; the first refused call ends the session.
  const notice = tab.getByRole('alert');
  await notice.waitFor({ timeout: 15000 });
  assert.match(await notice.textContent(), /This oxbel has stopped or been restarted/);
  assert.doesNotMatch(await tab.content(), /401|Unauthorized/);

  await tab.reload();
  assert.match(await tab.content(), /This oxbel has stopped or been restarted/);
});
