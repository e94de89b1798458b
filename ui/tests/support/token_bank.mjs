// A loopback stand-in of the token bank's API for Node tests: the accounts and the transactions of
// one personal token, in pages of 100 linked by absolute `next` addresses. A query may spell
// page[size] with or without percent-encoding (the `next` links use the brackets as they are); any size but 100 is refused with 400, any token but
// the given one with 401. Start one per test:
//
//   const bank = await startTokenBank({ token, transactions });
//   t.after(() => bank.stop());
//
// A transaction is { id, cents, createdAt, description, category } (cents negative for money out);
// `bank.requests` keeps every request as { path, query, authorization }.

import { createServer } from 'node:http';

const PAGE = 100;

function resource(t) {
  return {
    type: 'transactions',
    id: t.id,
    attributes: {
      description: t.description,
      amount: { currencyCode: 'AUD', value: (t.cents / 100).toFixed(2), valueInBaseUnits: t.cents },
      createdAt: t.createdAt,
    },
    relationships: { category: { data: t.category ? { type: 'categories', id: t.category } : null } },
  };
}

export function startTokenBank({ token, transactions, balanceCents = 0 }) {
  const requests = [];
  let origin = '';
  const server = createServer((req, res) => {
    const url = new URL(req.url, origin);
    // URLSearchParams decodes "page%5Bsize%5D" and reads "page[size]" alike.
    const query = Object.fromEntries(url.searchParams);
    requests.push({ path: url.pathname, query, authorization: req.headers.authorization ?? '' });
    const reply = (status, body) => {
      res.writeHead(status, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(body));
    };
    if (req.headers.authorization !== `Bearer ${token}`) return reply(401, { errors: [{ status: '401', title: 'Not Authorized' }] });
    if (url.pathname === '/api/v1/accounts') {
      return reply(200, { data: [{ type: 'accounts', id: 'acct-1', attributes: { balance: { valueInBaseUnits: balanceCents } } }] });
    }
    if (url.pathname !== '/api/v1/transactions') return reply(404, { errors: [{ status: '404' }] });
    if (query['page[size]'] !== String(PAGE)) return reply(400, { errors: [{ status: '400', title: 'page[size] must be 100' }] });
    const since = query['filter[since]'];
    const listed = since ? transactions.filter((t) => Date.parse(t.createdAt) > Date.parse(since)) : transactions;
    const page = Number(query['page[after]'] ?? 0);
    const next =
      (page + 1) * PAGE < listed.length
        ? `${origin}/api/v1/transactions?page[size]=${PAGE}&page[after]=${page + 1}${since ? `&filter[since]=${encodeURIComponent(since)}` : ''}`
        : null;
    return reply(200, { data: listed.slice(page * PAGE, (page + 1) * PAGE).map(resource), links: { prev: null, next } });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      origin = `http://127.0.0.1:${server.address().port}`;
      resolve({ origin, requests, stop: () => new Promise((done) => server.close(done)) });
    });
  });
}
