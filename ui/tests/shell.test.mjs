// The shell in Debian's chromium against browser mode: shortcuts, the look and its storage, toasts,
// error reporting, the crash screen, the drawer and tooltips. Screenshots of every style in light
// and dark are kept in test-artifacts/shell/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { artifactPath, countUndoCalls, invokeIn, launchBrowser, policyViolations, scratchFolder, serve } from './support.mjs';

const styles = ['default', 'minimal', 'neo', 'clay', 'glass'];

const sectionOf = (page) => page.locator('main').getAttribute('data-section');
const navCountOf = async (page) => Number(await page.locator('main').getAttribute('data-nav-count'));

async function open(page, address) {
  await page.goto(address);
  await page.locator('.sidebar .version').waitFor({ timeout: 20000 });
  await page.locator('main .screen').first().waitFor();
}

function logEntries(dataDir) {
  const file = join(dataDir, 'logs', 'errors.log');
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

async function waitForLogEntry(dataDir, matches) {
  for (let i = 0; i < 100; i += 1) {
    const found = logEntries(dataDir).find(matches);
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`no matching entry in the error log: ${JSON.stringify(logEntries(dataDir))}`);
}

test('the shell', { timeout: 110000 }, async (t) => {
  const scratch = scratchFolder(t);
  const dataDir = join(scratch, 'data');
  const address = await serve(t, dataDir);
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  const violations = policyViolations(page);
  const calls = await countUndoCalls(page);
  await open(page, address);

  await t.test('Ctrl+Z in a text field is the field\'s own; elsewhere it undoes the ledger', async () => {
    await page.evaluate(() => {
      const field = document.createElement('input');
      field.id = 'scratch-field';
      document.querySelector('main .screen').appendChild(field);
    });
    await page.locator('#scratch-field').fill('typed');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+Shift+Z');
    await page.keyboard.press('Control+y');
    assert.deepEqual(calls, { undo: 0, redo: 0 });
    const before = await navCountOf(page);
    await page.keyboard.press('Control+Enter');
    assert.equal(await navCountOf(page), before + 1, 'Ctrl+Enter still opens a new transaction from a field');
    const editor = page.getByRole('dialog', { name: 'Add transaction' });
    await editor.waitFor();
    await page.keyboard.press('Escape');
    await editor.waitFor({ state: 'detached' });

    await page.locator('main').focus();
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+Shift+Z');
    await page.keyboard.press('Control+y');
    // The presses reach the host as requests; give a busy machine time to carry them.
    for (let waited = 0; waited < 10000 && calls.undo + calls.redo < 3; waited += 100)
      await new Promise((resolve) => setTimeout(resolve, 100));
    assert.deepEqual(calls, { undo: 1, redo: 2 });
  });

  await t.test('Ctrl+Tab and Ctrl+Shift+Tab cycle through the sections and wrap', async () => {
    await page.keyboard.press('Control+Tab');
    assert.equal(await sectionOf(page), 'transactions');
    await page.keyboard.press('Control+Shift+Tab');
    await page.keyboard.press('Control+Shift+Tab');
    assert.equal(await sectionOf(page), 'reports', 'Overview goes back to Tax');
    await page.keyboard.press('Control+Tab');
    assert.equal(await sectionOf(page), 'dashboard', 'Tax goes on to Overview');

    await page.getByRole('button', { name: 'Settings' }).click();
    await page.keyboard.press('Control+Tab');
    assert.equal(await sectionOf(page), 'dashboard', 'Settings goes on to Overview');
    await page.getByRole('button', { name: 'Settings' }).click();
    await page.keyboard.press('Control+Shift+Tab');
    assert.equal(await sectionOf(page), 'reports', 'Settings goes back to Tax');
    await page.getByRole('heading', { name: 'Tax', exact: true }).waitFor();
  });

  await t.test('Ctrl+Enter opens a new transaction only on Overview and Transactions', async () => {
    await page.getByRole('button', { name: 'Insights' }).click();
    let before = await navCountOf(page);
    await page.keyboard.press('Control+Enter');
    assert.equal(await navCountOf(page), before, 'nothing on Insights');
    await page.getByRole('button', { name: 'Overview' }).first().click();
    before = await navCountOf(page);
    await page.keyboard.press('Control+Enter');
    assert.equal(await navCountOf(page), before + 1);
    assert.equal(await sectionOf(page), 'dashboard');
    await page.keyboard.press('Meta+Enter');
    assert.equal(await navCountOf(page), before + 1, 'Cmd is not the primary key here');
    const editor = page.getByRole('dialog', { name: 'Add transaction' });
    await editor.waitFor();
    await page.keyboard.press('Escape');
    await editor.waitFor({ state: 'detached' });
  });

  await t.test('on a Mac the primary key is Cmd, and Ctrl+Tab still changes section', async () => {
    const mac = await context.newPage();
    await mac.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' });
      Object.defineProperty(Navigator.prototype, 'userAgent', {
        get: () => 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/537.36 (KHTML, like Gecko)',
      });
    });
    const macCalls = await countUndoCalls(mac);
    await open(mac, address);
    await mac.keyboard.press('Control+z');
    await mac.keyboard.press('Meta+z');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(macCalls, { undo: 1, redo: 0 }, 'Cmd+Z undoes; Ctrl+Z does nothing');
    const before = await navCountOf(mac);
    await mac.keyboard.press('Control+Enter');
    assert.equal(await navCountOf(mac), before, 'Ctrl is not the primary key on a Mac');
    await mac.keyboard.press('Meta+Enter');
    assert.equal(await navCountOf(mac), before + 1);
    const editor = mac.getByRole('dialog', { name: 'Add transaction' });
    await editor.waitFor();
    await mac.keyboard.press('Escape');
    await editor.waitFor({ state: 'detached' });
    await mac.keyboard.press('Control+Tab');
    assert.equal(await sectionOf(mac), 'transactions');
    await mac.close();
  });

  await t.test('theme, style and accent survive a reload', async () => {
    await page.getByRole('switch', { name: 'Dark mode' }).click();
    assert.equal(await page.evaluate(() => document.body.classList.contains('light')), false);
    await invokeIn(page, 'set_style', { style: 'neo' });
    await invokeIn(page, 'set_accent', { accent: 'teal' });
    await page.reload();
    await page.waitForFunction(() => document.body.classList.contains('style-neo'));
    assert.equal(await page.evaluate(() => document.body.className.trim()), 'style-neo');
    assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--accent-h')), '195');
    assert.equal(await page.getByRole('switch', { name: 'Dark mode' }).getAttribute('aria-checked'), 'true');
  });

  await t.test('the older glass key is applied and migrated, and h:400 reads as blue', async () => {
    await invokeIn(page, 'pref_set', { key: 'oxbel_style', value: null });
    await invokeIn(page, 'pref_set', { key: 'oxbel_glass', value: '1' });
    await invokeIn(page, 'pref_set', { key: 'oxbel_accent', value: 'h:400' });
    await page.reload();
    await page.waitForFunction(() => document.body.classList.contains('style-glass'));
    assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--accent-h')), '250');
    assert.equal(await invokeIn(page, 'pref_get', { key: 'oxbel_style' }), 'glass');
    assert.equal(await invokeIn(page, 'pref_get', { key: 'oxbel_glass' }), null);
    assert.equal(await invokeIn(page, 'pref_get', { key: 'oxbel_accent' }), 'blue');
  });

  await t.test('a 5,000-character error message is logged cut to 2,000', async () => {
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error(`long-${'x'.repeat(4995)}`);
      });
    });
    const entry = await waitForLogEntry(dataDir, (e) => e.source === 'window.onerror' && e.msg.startsWith('long-'));
    assert.deepEqual(Object.keys(entry), ['ts', 'v', 'source', 'msg', 'stack']);
    assert.equal(entry.msg.length, 2000);
    assert.equal(entry.v, '0.7.4');
    assert.match(entry.stack, /long-/);

    await page.evaluate(() => {
      Promise.reject(new Error('nobody caught this'));
    });
    await waitForLogEntry(dataDir, (e) => e.source === 'unhandledrejection' && e.msg === 'nobody caught this');
  });

  await t.test('the drawer of narrow windows opens, names its pending count, and closes on back', async () => {
    await page.setViewportSize({ width: 390, height: 780 });
    const handle = page.locator('.drawer-handle');
    assert.equal(await handle.getAttribute('aria-label'), 'More');
    assert.equal(await page.evaluate(() => window.__oxbelBack()), false, 'nothing to go back from');
    await handle.click();
    assert.equal(await handle.getAttribute('aria-expanded'), 'true');
    await page.getByRole('dialog', { name: 'More' }).getByRole('button', { name: 'Close' }).waitFor();
    await page.screenshot({ path: artifactPath('shell', 'drawer.png') });
    assert.equal(await page.evaluate(() => window.__oxbelBack()), true);
    assert.equal(await handle.getAttribute('aria-expanded'), 'false');

    await handle.click();
    await page.getByRole('dialog', { name: 'More' }).getByRole('button', { name: 'Loans' }).click();
    assert.equal(await sectionOf(page), 'loans');
    assert.equal(await handle.getAttribute('aria-expanded'), 'false', 'choosing an entry closes it');
    await page.getByRole('navigation', { name: 'Sections' }).getByRole('button', { name: 'Overview' }).click();
    await page.setViewportSize({ width: 1280, height: 820 });
  });

  await t.test('tooltips replace the browser title, and every button has a name', async () => {
    const version = page.locator('.sidebar .version');
    await version.hover();
    const tip = page.locator('.tip');
    await tip.waitFor({ state: 'visible' });
    assert.equal(await tip.textContent(), "What's new");
    assert.equal(await version.getAttribute('title'), null, 'the title moves away while the tip shows');
    await page.mouse.move(900, 600);
    await tip.waitFor({ state: 'hidden' });
    assert.equal(await version.getAttribute('title'), "What's new");

    const unnamed = await page.evaluate(() =>
      [...document.querySelectorAll('button')]
        .filter((b) => !(b.getAttribute('aria-label') || b.textContent).trim())
        .map((b) => b.outerHTML),
    );
    assert.deepEqual(unnamed, []);
  });

  await t.test('cards below the window fade in as they scroll in, even when one scroll passes them', async () => {
    await page.evaluate(() => {
      const screen = document.querySelector('main .screen');
      for (let i = 0; i < 12; i += 1) {
        const card = document.createElement('div');
        card.className = 'card probe';
        card.style.minHeight = '180px';
        screen.appendChild(card);
      }
    });
    await page.waitForFunction(() => document.querySelectorAll('main .card.probe.reveal').length >= 8);
    assert.equal(await page.locator('main .card.probe.reveal-in').count(), 0);
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await page.waitForFunction(() => document.querySelectorAll('main .reveal:not(.reveal-in)').length === 0);
    await page.keyboard.press('Control+Tab');
    assert.equal(await page.locator('.reveal').count(), 0, 'leaving the section undoes the set-up');
    await page.keyboard.press('Control+Shift+Tab');
  });

  await t.test('every style in light and dark', async () => {
    for (const style of styles) {
      for (const theme of ['light', 'dark']) {
        await invokeIn(page, 'set_style', { style });
        await invokeIn(page, 'set_theme', { theme });
        await page.reload();
        await page.waitForFunction(
          ([style, theme]) =>
            document.body.classList.contains('light') === (theme === 'light') &&
            (style === 'default' ? !/style-/.test(document.body.className) : document.body.classList.contains(`style-${style}`)),
          [style, theme],
        );
        await page.locator('main .screen').first().waitFor();
        await page.screenshot({ path: artifactPath('shell', `${style}-${theme}.png`) });
      }
    }
  });

  assert.deepEqual(violations, []);
});

test('two toasts in quick succession show only the second, for 3200 ms from it', { timeout: 60000 }, async (t) => {
  const scratch = scratchFolder(t);
  const address = await serve(t, join(scratch, 'data'));
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  // The host's events stream, standing in: the first connection carries one toast, the page
  // reconnects a second later and the second connection carries the next.
  let connections = 0;
  await page.route('**/events', (route) => {
    connections += 1;
    const text = connections === 1 ? 'First toast' : connections === 2 ? 'Second toast' : null;
    const body = text ? `retry: 1000\ndata: ${JSON.stringify({ type: 'toast', data: { text } })}\n\n` : 'retry: 600000\n\n';
    return route.fulfill({ status: 200, headers: { 'Content-Type': 'text/event-stream' }, body });
  });
  // The page notes, on its own clock, when each text is shown and when the box hides, so a busy
  // machine that wakes the test late cannot move the figures.
  await page.addInitScript(() => {
    window.__toastTimes = [];
    new MutationObserver(() => {
      const box = document.getElementById('oxbel-toast');
      if (!box) return;
      const last = window.__toastTimes.at(-1);
      const now = { text: box.textContent, shown: box.classList.contains('show'), at: performance.now() };
      if (!last || last.text !== now.text || last.shown !== now.shown) window.__toastTimes.push(now);
    }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['class'] });
  });
  await open(page, address);
  await page.waitForFunction(() => window.__toastTimes.some((e) => e.text === 'Second toast' && !e.shown), null, { timeout: 20000 });
  assert.equal(await page.locator('#oxbel-toast').count(), 1, 'one box, reused');
  const times = await page.evaluate(() => window.__toastTimes);
  const first = times.find((e) => e.text === 'First toast' && e.shown);
  const second = times.find((e) => e.text === 'Second toast' && e.shown);
  const hidden = times.find((e) => e.text === 'Second toast' && !e.shown && e.at > second.at);
  assert.ok(first && second && hidden, JSON.stringify(times));
  assert.ok(!times.some((e) => !e.shown && e.at > first.at && e.at < second.at && e.text === 'First toast'),
            'the first toast is not hidden on its own before the second replaces it');
  assert.ok(hidden.at - second.at >= 3190, `hidden ${Math.round(hidden.at - second.at)} ms after the second, not before 3200`);
  assert.ok(hidden.at - first.at > 3200 + 500, 'the second restarted the time rather than inheriting the first\'s');
});

test('a drawing error shows the crash screen and writes a log line', { timeout: 60000 }, async (t) => {
  const scratch = scratchFolder(t);
  const dataDir = join(scratch, 'data');
  const address = await serve(t, dataDir);
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  await page.route(/\/assets\/Insights-[^/]*\.js$/, (route) =>
    route.fulfill({
      headers: { 'Content-Type': 'text/javascript' },
      body: 'export default function Insights() { throw new Error("drawing failed on purpose"); }',
    }),
  );
  await open(page, address);
  await page.getByRole('button', { name: 'Insights' }).click();
  await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();
  assert.match(await page.locator('.crash').textContent(), /Your data is safe\. It's saved on every change\./);
  await page.getByRole('button', { name: 'Restart Oxbel' }).waitFor();
  const entry = await waitForLogEntry(dataDir, (e) => e.source === 'crash-screen');
  assert.equal(entry.msg, 'drawing failed on purpose');
  assert.match(entry.stack, /Insights/);
  await page.screenshot({ path: artifactPath('shell', 'crash.png') });
  await page.getByRole('button', { name: 'Restart Oxbel' }).click();
  await page.getByRole('heading', { name: 'Overview', exact: true }).waitFor();
});

test('a screen that cannot be downloaded is retried, then explained', { timeout: 60000 }, async (t) => {
  const scratch = scratchFolder(t);
  const address = await serve(t, join(scratch, 'data'));
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  const attempts = [];
  await page.route(
    (url) => url.pathname.includes('/assets/Receipts-'),
    (route) => {
      attempts.push(route.request().url());
      return route.abort();
    },
  );
  await open(page, address);
  await page.getByRole('button', { name: 'Receipts' }).click();
  await page.getByRole('heading', { name: "Couldn't load that screen" }).waitFor({ timeout: 15000 });
  await page.getByRole('button', { name: 'Reload' }).waitFor();
  assert.ok(attempts.length >= 4, `the first load and three retries: ${attempts.join(', ')}`);
  assert.ok(attempts.some((url) => /[?&]reimport=\d+-\d+$/.test(url)), 'a retry imports the address afresh');
});

test('a corrupt database shows the could-not-open screen and is left byte for byte', { timeout: 60000 }, async (t) => {
  const scratch = scratchFolder(t);
  const dataDir = join(scratch, 'data');
  mkdirSync(dataDir, { recursive: true });
  const garbage = Buffer.concat([Buffer.alloc(8192, 0x5a), Buffer.from('not a database at all')]);
  writeFileSync(join(dataDir, 'oxbel.db'), garbage);
  const address = await serve(t, dataDir);
  const context = await launchBrowser(t, scratch);
  const page = context.pages()[0] ?? (await context.newPage());
  await page.route('**/invoke/owner_state', async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return route.continue();
  });
  await page.goto(address);
  await page.getByText('Opening your oxbel…').waitFor({ timeout: 20000 });
  await page.getByRole('heading', { name: 'Oxbel could not be opened' }).waitFor({ timeout: 20000 });
  assert.match(
    await page.locator('.crash-box').textContent(),
    /Your data has not been touched\. Oxbel stops rather than risk writing over it\. The most recent daily backup is a plain JSON file in the app data folder \(backups\/\), and can be restored with Import\./,
  );
  assert.notEqual((await page.locator('.load-error').textContent()).trim(), '');
  assert.equal(await page.locator('.sidebar').count(), 0, 'nothing else of the application runs');
  await page.screenshot({ path: artifactPath('shell', 'could-not-open.png') });
  assert.ok(readFileSync(join(dataDir, 'oxbel.db')).equals(garbage), 'the database file is unchanged');
  assert.ok(!existsSync(join(dataDir, 'oxbel.db-wal')), 'no write-ahead log was started');
});
