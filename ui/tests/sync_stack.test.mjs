// The Node test stack itself: a code mailed to the outbox signs a new user in, and what the user
// writes comes back to them and to no one else.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startSyncStack } from './support/sync_stack.mjs';

let stack;
before(async () => {
  stack = await startSyncStack();
});
after(() => stack?.stop());

async function call(path, { method = 'POST', body, token } = {}) {
  const headers = { apikey: stack.anonKey, 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const reply = await fetch(stack.baseUrl + path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await reply.text();
  return { status: reply.status, json: text ? JSON.parse(text) : null };
}

async function signUp(email) {
  assert.equal((await call('/auth/v1/otp', { body: { email } })).status, 200);
  const code = stack.latestCode(email);
  assert.match(code, /^\d{8}$/);
  const session = await call('/auth/v1/verify', { body: { type: 'email', email, token: code } });
  assert.equal(session.status, 200);
  return session.json;
}

test('a mailed code signs a new user in and their rows are theirs alone', async () => {
  const a = await signUp(`node-a-${process.pid}@example.org`);
  const b = await signUp(`node-b-${process.pid}@example.org`);
  const row = { id: 'tx-1', collection: 'transactions', data: { v: 1, iv: 'aXY=', data: 'ZA==' }, updated_at: '2026-05-01T00:00:00.000Z', deleted_at: null };
  assert.equal((await call('/rest/v1/records?on_conflict=user_id,id', { body: [row], token: a.access_token })).status, 201);
  const mine = await call('/rest/v1/records?select=id,collection,data,updated_at,deleted_at', { method: 'GET', token: a.access_token });
  assert.deepEqual(mine.json, [row]);
  const theirs = await call('/rest/v1/records', { method: 'GET', token: b.access_token });
  assert.deepEqual(theirs.json, []);
  assert.equal(stack.mailCount(`node-a-${process.pid}@example.org`), 1);
});
