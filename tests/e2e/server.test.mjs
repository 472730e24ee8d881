// tools/serve.mjs: what the page is served with, and that every path that
// names no file inside the folder (including paths that try to climb out of
// it) gets the page.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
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
               "connect-src 'self' ipc: http://ipc.localhost https://quorla.com");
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
