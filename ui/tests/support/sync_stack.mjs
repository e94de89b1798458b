// A throwaway sync stack for Node tests: a PostgreSQL cluster in a temporary folder (Unix socket
// only) and `oxbel-sync` on a free loopback port, mailing codes to an outbox the tests read.
// Needs OXBEL_SYNC_EXECUTABLE, the built oxbel-sync; ctest sets it. Start one per test file:
//
//   const stack = await startSyncStack();
//   after(() => stack.stop());
//
// PostgreSQL refuses to run as root: as root the cluster belongs to the `postgres` user and runs
// through `runuser -u postgres --`. Both children are ended when the stack stops or the test
// process exits.

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { chownSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const asRoot = process.getuid?.() === 0;

/** The newest installed PostgreSQL's programs, or OXBEL_PG_BIN. */
function postgresBin() {
  if (process.env.OXBEL_PG_BIN) return process.env.OXBEL_PG_BIN;
  const root = '/usr/lib/postgresql';
  const versions = existsSync(root)
    ? readdirSync(root).filter((v) => existsSync(join(root, v, 'bin', 'postgres')))
    : [];
  assert.ok(versions.length > 0, 'no PostgreSQL under /usr/lib/postgresql (install postgresql)');
  versions.sort((a, b) => Number(b) - Number(a));
  return join(root, versions[0], 'bin');
}

function asClusterOwner(argv) {
  return asRoot ? ['runuser', '-u', 'postgres', '--', ...argv] : argv;
}

function postgresIds() {
  const id = (flag) => Number(spawnSync('id', [flag, 'postgres'], { encoding: 'utf8' }).stdout.trim());
  return { uid: id('-u'), gid: id('-g') };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Every mail in the outbox addressed to `email`, oldest first. */
function mailsTo(outbox, email) {
  if (!existsSync(outbox)) return [];
  return readdirSync(outbox)
    .filter((name) => name.endsWith('.eml'))
    .sort()
    .map((name) => readFileSync(join(outbox, name), 'utf8'))
    .filter((text) => text.startsWith(`To: ${email}\r\n`));
}

/**
 * Starts the stack; resolves with `baseUrl`, `anonKey`, `databaseUrl`, `latestCode(email)` (the
 * newest code mailed to the address, or null), `mailCount(email)` and `stop()`.
 */
export async function startSyncStack() {
  const executable = process.env.OXBEL_SYNC_EXECUTABLE;
  assert.ok(executable, 'OXBEL_SYNC_EXECUTABLE names the oxbel-sync to test');
  const folder = mkdtempSync(join(tmpdir(), 'oxbel-sync-stack-'));
  const children = [];
  const endChildren = () => {
    for (const child of children.reverse()) {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    }
  };
  process.once('exit', endChildren);

  const stop = async () => {
    for (const child of [...children].reverse()) {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
    }
    process.removeListener('exit', endChildren);
    if (!process.env.OXBEL_KEEP_SYNC_STACK) rmSync(folder, { recursive: true, force: true });
  };

  try {
    if (asRoot) {
      const { uid, gid } = postgresIds();
      chownSync(folder, uid, gid);
    }
    const bin = postgresBin();
    const data = join(folder, 'data');
    const init = asClusterOwner([join(bin, 'initdb'), '-D', data, '-A', 'trust', '-U', 'postgres', '--no-sync', '-E', 'UTF8', '--locale=C']);
    const made = spawnSync(init[0], init.slice(1), { encoding: 'utf8' });
    assert.equal(made.status, 0, `initdb failed: ${made.stderr}`);

    const port = '5432'; // the socket lives in our own folder, so any number is free
    const serve = asClusterOwner([join(bin, 'postgres'), '-D', data, '-k', folder, '-p', port,
      '-c', 'listen_addresses=', '-c', 'fsync=off', '-c', 'synchronous_commit=off', '-c', 'full_page_writes=off']);
    children.push(spawn(serve[0], serve.slice(1), { stdio: ['ignore', 'ignore', 'ignore'] }));
    const deadline = Date.now() + 60000;
    while (spawnSync(join(bin, 'pg_isready'), ['-q', '-h', folder, '-p', port]).status !== 0) {
      assert.ok(Date.now() < deadline, 'PostgreSQL did not start');
      await sleep(50);
    }

    const databaseUrl = `postgresql:///postgres?host=${folder}&port=${port}&user=postgres`;
    const anonKey = randomBytes(24).toString('base64url');
    const outbox = join(folder, 'outbox');
    const server = spawn(executable, ['--database', databaseUrl, '--port', '0', '--outbox', outbox, '--anon-key', anonKey], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    children.push(server);
    const baseUrl = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('oxbel-sync printed no address')), 30000);
      server.once('exit', (code) => reject(new Error(`oxbel-sync exited with ${code}`)));
      createInterface({ input: server.stdout }).once('line', (line) => {
        clearTimeout(timer);
        const match = /^oxbel-sync: listening on (http:\/\/127\.0\.0\.1:\d+)$/.exec(line);
        if (match) resolve(match[1]);
        else reject(new Error(`unexpected first line: ${line}`));
      });
    });

    return {
      baseUrl,
      anonKey,
      databaseUrl,
      latestCode(email) {
        const mails = mailsTo(outbox, email);
        if (mails.length === 0) return null;
        return /\n(\d{6,10})\n/.exec(mails[mails.length - 1])?.[1] ?? null;
      },
      mailCount: (email) => mailsTo(outbox, email).length,
      stop,
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
