// The offline worker of the web publication, in Chromium over https on a
// host name that is not localhost (a host-resolver rule points it at this
// machine; the certificate is made here by openssl for the run): registered
// only there, it keeps a copy of the game that starts without a connection,
// and leaves POSTs, other origins, the daily board's API and failed files out
// of its cache.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer as createHttpsServer } from 'node:https';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { CHROMIUM_FLAGS, CHROMIUM_PATH } from '../../tools/browser.mjs';
import { CONTENT_POLICY, startServer } from '../../tools/serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const DIST = path.join(ROOT, 'dist');
const HOST = 'orvalith.test';
const OTHER = 'elsewhere.test';
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.woff2': 'font/woff2', '.woff': 'font/woff', '.webmanifest': 'application/manifest+json' };

let work;
let tls;

before(() => {
  work = mkdtempSync(path.join(tmpdir(), 'orvalith-sw-'));
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', `/CN=${HOST}`,
    '-addext', `subjectAltName=DNS:${HOST},DNS:${OTHER},DNS:localhost`,
    '-keyout', path.join(work, 'key.pem'), '-out', path.join(work, 'cert.pem')], { stdio: 'ignore' });
  tls = { key: readFileSync(path.join(work, 'key.pem')), cert: readFileSync(path.join(work, 'cert.pem')) };
});
after(() => rmSync(work, { recursive: true, force: true }));

// Serves dist/ over https the way the web publication would, with a few
// answers of its own for the test: a file that fails (404), a POST target,
// and a switch that gives the worker's script a new version.
async function startSite() {
  const site = { hits: [], workerVersion: '' };
  const server = createHttpsServer(tls, (req, res) => {
    const url = new URL(req.url, `https://${req.headers.host}`);
    site.hits.push(`${req.method} ${req.headers.host?.split(':')[0]}${url.pathname}`);
    if (req.method === 'POST') return res.writeHead(200, { 'Content-Type': 'text/plain' }).end('posted');
    if (url.pathname === '/assets/gone.js') return res.writeHead(404, { 'Content-Type': 'text/plain' }).end('gone');
    if (url.pathname === '/gone/') return res.writeHead(404, { 'Content-Type': 'text/html' }).end('<p>gone</p>');
    let file = path.join(DIST, path.normalize(url.pathname));
    let body;
    try {
      body = readFileSync(file);
    } catch {
      file = path.join(DIST, 'index.html');
      body = readFileSync(file);
    }
    if (url.pathname === '/sw.js') body = Buffer.concat([body, Buffer.from(site.workerVersion)]);
    const headers = { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache', 'Access-Control-Allow-Origin': '*' };
    if (file.endsWith('.html')) headers['Content-Security-Policy'] = CONTENT_POLICY;
    res.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  site.port = server.address().port;
  site.url = `https://${HOST}:${site.port}/`;
  site.close = () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); });
  return site;
}

async function launch() {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: [...CHROMIUM_FLAGS,
    `--host-resolver-rules=MAP ${HOST} 127.0.0.1, MAP ${OTHER} 127.0.0.1`, '--ignore-certificate-errors'] });
}

// Whether the game's main menu is up with its style sheet and fonts.
async function menuShown(page) {
  await page.waitForFunction(() => document.querySelector('#ui [data-act="play"]') !== null, null, { timeout: 20000 });
  return page.evaluate(async () => {
    await document.fonts.ready;
    const font = getComputedStyle(document.querySelector('#ui [data-act="play"]')).fontFamily;
    return { styled: document.styleSheets.length > 0 && /fredoka/i.test(font),
      fonts: [...document.fonts].filter((f) => f.status === 'loaded').length };
  });
}

const registrations = (page) => page.evaluate(async () =>
  'serviceWorker' in navigator ? (await navigator.serviceWorker.getRegistrations()).length : 0);

test('over https on a named host the game starts offline after a second visit, caching only what it should', async () => {
  const site = await startSite();
  const browser = await launch();
  try {
    const context = await browser.newContext({ bypassCSP: true });
    const page = await context.newPage();
    await page.goto(site.url);
    await menuShown(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.equal(await registrations(page), 1);

    // Second visit, now under the worker's control: it stores the page and
    // every file the page asks for.
    await page.reload();
    await menuShown(page);
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));

    // A page the network answers with an error status is still kept.
    assert.equal((await page.goto(`${site.url}gone/`)).status(), 404);
    await page.goto(site.url);
    await menuShown(page);

    // What must stay out of the cache: a POST, another origin, the board's
    // live answers, a failed file.
    const statuses = await page.evaluate(async (other) => [
      (await fetch('./echo', { method: 'POST', body: 'x' })).status,
      (await fetch(other, { mode: 'no-cors' })).type,
      (await fetch('./api/health')).status,
      (await fetch('./assets/gone.js')).status,
    ], `https://${OTHER}:${site.port}/assets/index-C0A3utCt.css`);
    assert.deepEqual(statuses, [200, 'opaque', 200, 404]);
    await page.waitForTimeout(300);  // cache writes are not awaited by the answers
    const cached = await page.evaluate(async () =>
      (await (await caches.open('orvalith-v1')).keys()).map((r) => new URL(r.url).pathname + (r.method === 'GET' ? '' : ` ${r.method}`)));
    for (const file of ['/', '/assets/index-CrsF42AR.js', '/assets/index-C0A3utCt.css']) {
      assert.ok(cached.includes(file), `${file} cached: ${cached}`);
    }
    assert.ok(cached.some((f) => f.includes('fredoka')), `fonts cached: ${cached}`);
    assert.ok(cached.includes('/gone/'), `the failed page is cached: ${cached}`);
    assert.ok(!cached.some((f) => ['/echo', '/api/health', '/assets/gone.js'].includes(f)), `cached: ${cached}`);
    assert.ok(!(await page.evaluate(async (other) => !!(await caches.match(other)),
      `https://${OTHER}:${site.port}/assets/index-C0A3utCt.css`)));

    // Offline: the server is gone, and the game still comes up with its look.
    await site.close();
    await page.reload();
    const offline = await menuShown(page);
    assert.ok(offline.styled, 'style sheet and font family applied offline');
    assert.ok(offline.fonts >= 1, 'a Fredoka face loaded offline');
    assert.equal((await page.goto(`${site.url}gone/`)).status(), 404);
    assert.match(await page.content(), /gone/);
    await context.close();
  } finally {
    await browser.close();
    await site.close().catch(() => {});
  }
});

test('a new worker version removes caches of every other name on activation', async () => {
  const site = await startSite();
  const browser = await launch();
  try {
    const context = await browser.newContext({ bypassCSP: true });
    const page = await context.newPage();
    await page.goto(site.url);
    await menuShown(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.evaluate(async () => {
      await (await caches.open('orvalith-v0')).put('/old', new Response('old'));
      await (await caches.open('orvalith-v1')).put('/kept', new Response('kept'));
    });
    site.workerVersion = '\n// next release\n';
    const names = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      const next = reg.installing ?? reg.waiting;
      if (next && next.state !== 'activated') {
        await new Promise((resolve) => next.addEventListener('statechange', () => next.state === 'activated' && resolve()));
      }
      return caches.keys();
    });
    assert.deepEqual(names, ['orvalith-v1']);
    assert.ok(await page.evaluate(async () => !!(await caches.match('/kept'))));
    await context.close();
  } finally {
    await browser.close();
    await site.close();
  }
});

test('over http, and on localhost over https, no worker is registered', async () => {
  const plain = await startServer({ root: DIST, port: 0 });
  const site = await startSite();
  const browser = await launch();
  try {
    for (const url of [plain.url, `https://localhost:${site.port}/`]) {
      const context = await browser.newContext({ bypassCSP: true });
      const page = await context.newPage();
      await page.goto(url);
      await menuShown(page);
      await page.waitForTimeout(500);  // registration would follow the load event
      assert.equal(await registrations(page), 0, url);
      assert.ok(!site.hits.some((h) => h.endsWith('/sw.js')), url);
      await context.close();
    }
  } finally {
    await browser.close();
    await site.close();
    await plain.close();
  }
});
