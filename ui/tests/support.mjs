// Shared by the browser tests: `oxbel serve` on a scratch data directory, and Debian's chromium
// driven by playwright-core (no browser is ever downloaded). Needs OXBEL_EXECUTABLE, the built
// oxbel; ctest sets it.

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const artifacts = fileURLToPath(new URL('../../test-artifacts/', import.meta.url));

const endings = new WeakMap();

/** Runs `work` when `t` ends, after everything registered later (last in, first out). */
function atEnd(t, work) {
  let stack = endings.get(t);
  if (!stack) {
    stack = [];
    endings.set(t, stack);
    t.after(async () => {
      while (stack.length > 0) await stack.pop()();
    });
  }
  stack.push(work);
}

/** A scratch folder, removed with everything in it when `t` ends. */
export function scratchFolder(t) {
  const folder = mkdtempSync(join(tmpdir(), 'oxbel-browser-'));
  atEnd(t, () => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

/** Starts `oxbel serve` on `dataDir`; resolves with the address from its first line. Stops with `t`. */
export async function serve(t, dataDir) {
  return (await startServing(t, dataDir)).address;
}

/**
 * Starts `oxbel serve` on `dataDir` and `port` (0: any free port), with `env` added to its
 * environment; resolves with the address it printed and `stop()`, which ends it and resolves once
 * it has exited. Stops with `t` at the latest. A new data directory starts as set up already, with
 * this version's notes seen, so neither the first-run set-up nor "What's new" covers the screen,
 * unless `firstRun` is given.
 */
export function startServing(t, dataDir, port = 0, env = {}, { firstRun = false } = {}) {
  const oxbel = process.env.OXBEL_EXECUTABLE;
  assert.ok(oxbel, 'OXBEL_EXECUTABLE names the oxbel to test');
  if (!firstRun) {
    mkdirSync(dataDir, { recursive: true });
    const file = join(dataDir, 'device-prefs.json');
    const prefs = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
    const version = execFileSync(oxbel, ['--version'], { encoding: 'utf8' }).trim().replace(/^oxbel /, '');
    writeFileSync(file, JSON.stringify({ oxbel_onboarded: '1', oxbel_seen_version: version, ...prefs }));
  }
  const child = spawn(oxbel, ['serve', '--data-dir', dataDir, '--port', String(port), '--no-open'], {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, ...env },
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const stop = () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    return exited;
  };
  atEnd(t, stop);
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('oxbel serve printed no address')), 20000);
    child.on('error', reject);
    createInterface({ input: child.stdout }).once('line', (line) => {
      clearTimeout(timer);
      const match = /^oxbel: serving at (http:\/\/127\.0\.0\.1:\d+\/\?token=[A-Za-z0-9_-]{32,})$/.exec(line);
      if (match) resolve({ address: match[1], stop });
      else reject(new Error(`unexpected first line: ${line}`));
    });
  });
}

/** Debian's chromium, headless, on a fresh profile in `folder`. Closes with `t`. */
export async function launchBrowser(t, folder, options = {}) {
  const context = await chromium.launchPersistentContext(join(folder, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 820 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
    ...options,
  });
  atEnd(t, () => context.close());
  return context;
}

/** Collects content-security-policy complaints of `page`. */
export function policyViolations(page) {
  const seen = [];
  page.on('console', (message) => {
    if (/Content.Security.Policy/i.test(message.text())) seen.push(message.text());
  });
  return seen;
}

/** Runs a host command from the page, as the page's own script would; a refusal throws its message. */
export async function invokeIn(page, name, args = {}) {
  const reply = await page.evaluate(
    async ([name, args]) => {
      const response = await fetch(`/invoke/${name}`, { method: 'POST', body: JSON.stringify(args) });
      return { ok: response.ok, body: await response.json() };
    },
    [name, args],
  );
  if (!reply.ok) throw new Error(`${name}: ${reply.body.error}`);
  return reply.body;
}

/** Counts the page's calls of the owner's undo and redo, letting them through. */
export async function countUndoCalls(page) {
  const calls = { undo: 0, redo: 0 };
  await page.route(/\/invoke\/owner_(undo|redo)$/, (route) => {
    calls[route.request().url().endsWith('undo') ? 'undo' : 'redo'] += 1;
    return route.continue();
  });
  return calls;
}

/**
 * Starts browser mode on a fresh data directory, restores `backupText` into it through the
 * owner, and reloads: the page then shows that ledger. Answers the page, the list of
 * content-policy violations seen on it, the data directory and `stop()` for the server. `env` is
 * added to the server's environment.
 */
export async function openWithLedger(t, backupText, browserOptions = {}, env = {}) {
  const scratch = scratchFolder(t);
  const dataDir = join(scratch, 'data');
  const { address, stop } = await startServing(t, dataDir, 0, env);
  const context = await launchBrowser(t, scratch, browserOptions);
  const page = context.pages()[0] ?? (await context.newPage());
  const violations = policyViolations(page);
  await page.goto(address);
  await page.locator('main .screen').first().waitFor({ timeout: 20000 });
  await invokeIn(page, 'owner_restore', { text: backupText });
  await page.reload();
  return { page, violations, dataDir, stop };
}

export function artifactPath(...parts) {
  const path = join(artifacts, ...parts);
  mkdirSync(join(path, '..'), { recursive: true });
  return path;
}

/** Opens a Settings section as the user does: the screen from the sidebar, then its tile. */
export async function openSettingsSection(page, title) {
  await page.locator('.sidebar').getByText('Settings', { exact: true }).click();
  const tile = page.locator('main .settings-tile').filter({ has: page.locator('strong').getByText(title, { exact: true }) });
  await tile.click();
  await page.locator('main #screen-title').getByText(title, { exact: true }).waitFor();
}
