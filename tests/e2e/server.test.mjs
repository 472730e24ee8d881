// tools/serve.mjs: what the page is served with, that every path that
// names no file inside the folder (including paths that try to climb out of
// it) gets the page, and that no request, however malformed, stops it.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { CONTENT_POLICY, startServer } from '../../tools/serve.mjs';

const PAGE = '<!doctype html><title>page</title>';
let dir;
let site;

before(async () => {
  dir = await mkdtemp(path.join(os.tmpdir(), 'orvalith-serve-'));
  await mkdir(path.join(dir, 'dist/assets'), { recursive: true });
  await writeFile(path.join(dir, 'dist/index.html'), PAGE);
  await writeFile(path.join(dir, 'dist/assets/index-CrsF42AR.js'), 'export {};');
  await writeFile(path.join(dir, 'dist/manifest.webmanifest'), '{}');
  await writeFile(path.join(dir, 'secret.txt'), 'outside');
  site = await startServer({ root: path.join(dir, 'dist'), port: 0 });
});
after(async () => {
  await site?.close();
  await rm(dir, { recursive: true, force: true });
});

async function get(urlPath, method = 'GET') {
  // fetch() would tidy "/../" away before sending; send the raw path.
  const { request } = await import('node:http');
  return new Promise((resolve, reject) => {
    const req = request(new URL(site.url), { method, path: urlPath }, (res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('the policy allows compiling WebAssembly and nothing more than the page needs', () => {
  assert.equal(CONTENT_POLICY,
               "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
               "img-src 'self' data: blob:; font-src 'self'; " +
               "connect-src 'self' https://quorla.com");
});

test('files are served with their types; only the page carries the policy', async () => {
  const cases = [
    ['/assets/index-CrsF42AR.js', 'text/javascript; charset=utf-8', 'export {};'],
    ['/manifest.webmanifest', 'application/manifest+json', '{}'],
  ];
  for (const [urlPath, type, body] of cases) {
    const res = await get(urlPath);
    assert.equal(res.status, 200, urlPath);
    assert.equal(res.headers['content-type'], type, urlPath);
    assert.equal(res.body, body, urlPath);
    assert.equal(res.headers['content-security-policy'], undefined, urlPath);
  }
});

test('every path that names no file inside the folder gets the page', async () => {
  const paths = ['/', '/index.html', '/index', '/assets', '/assets/', '/nothing/here?x=1', '/ASSETS/INDEX-CRSF42AR.JS',
                 '/../secret.txt', '/%2e%2e/secret.txt', '/assets/..%2f..%2fsecret.txt', '/%00', '/%zz'];
  for (const urlPath of paths) {
    const res = await get(urlPath);
    assert.equal(res.status, 200, urlPath);
    assert.equal(res.body, PAGE, urlPath);
    assert.equal(res.headers['content-type'], 'text/html; charset=utf-8', urlPath);
    assert.equal(res.headers['content-security-policy'], CONTENT_POLICY, urlPath);
  }
});

test('only reading methods are answered', async () => {
  assert.equal((await get('/', 'HEAD')).status, 200);
  assert.equal((await get('/', 'POST')).status, 405);
});

// Sends bytes as they are over a new connection and resolves with the status
// of the answer (0 when the connection closes without one).
function raw(bytes) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(site.url);
    const socket = connect({ host: hostname, port: Number(port) }, () => socket.write(bytes));
    let answer = '';
    socket.setEncoding('latin1');
    socket.setTimeout(5000, () => socket.destroy());
    socket.on('data', (c) => { answer += c; });
    socket.on('error', reject);
    socket.on('close', () => resolve(Number(/^HTTP\/1\.1 (\d{3}) /.exec(answer)?.[1] ?? 0)));
  });
}

test('a request that cannot be read gets 400, and the server goes on serving', async () => {
  const cases = [
    // Absolute-form targets that are no URL.
    ['GET http://[ HTTP/1.1', 400],
    ['GET http://a:99999/ HTTP/1.1', 400],
    ['HEAD http://[::1 HTTP/1.1', 400],
    ['GET http:// HTTP/1.1', 400],
    // Absolute form that is a URL: its path counts, whatever the host.
    ['GET http://elsewhere.example/manifest.webmanifest HTTP/1.1', 200],
    // No request line at all.
    ['\u0000\u0001 garbage', 400],
    ['GET / HTTP/9.9', 400],
  ];
  for (const [line, status] of cases) {
    assert.equal(await raw(`${line}\r\nHost: x\r\nConnection: close\r\n\r\n`), status, line);
    const res = await get('/manifest.webmanifest');
    assert.deepEqual([res.status, res.body], [200, '{}'], `after ${line}`);
  }
});
