#!/usr/bin/env node
// Serves a built page folder (dist/ by default) on the loopback address with
// the page's content policy, the way the desktop window serves its asset
// table: the page for "/" and for every path that names no file.
//
// Usage: node tools/serve.mjs [folder] [--port N]   (port 0: any free port)
// Also imported by the browser tests (startServer).
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The page's content policy from its one source, which the desktop host
// compiles in as well: web/content_policy.txt, its directives joined with
// "; " (comment and empty lines left out).
export const CONTENT_POLICY = readFileSync(new URL('../web/content_policy.txt', import.meta.url), 'utf8')
  .split('\n').map((line) => line.trim()).filter((line) => line && !line.startsWith('#')).join('; ');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
};

// The file a request path names inside root, or null. Paths that climb out
// of root name nothing.
async function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.join(root, path.normalize(decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    return (await stat(file)).isFile() ? file : null;
  } catch {
    return null;
  }
}

// The path of a request's target (origin form "/a/b?c" or absolute form
// "http://host/a/b"), or null when the target is no URL.
function targetPath(target) {
  try {
    return new URL(target, 'http://localhost').pathname;
  } catch {
    return null;
  }
}

async function answer(base, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const urlPath = targetPath(req.url);
  if (urlPath === null) {
    res.writeHead(400, { 'Content-Type': 'text/plain' }).end('the request target is not a URL\n');
    return;
  }
  const file = (await resolveFile(base, urlPath)) ?? path.join(base, 'index.html');
  let body;
  try {
    body = await readFile(file);
  } catch {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end(`no ${path.relative(process.cwd(), base)}/index.html: build the page first\n`);
    return;
  }
  const ext = path.extname(file);
  const headers = {
    'Content-Type': TYPES[ext] ?? 'application/octet-stream',
    'Content-Length': body.length,
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
  };
  if (ext === '.html') headers['Content-Security-Policy'] = CONTENT_POLICY;
  res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : body);
}

export function startServer({ root = 'dist', host = '127.0.0.1', port = 8080 } = {}) {
  const base = path.resolve(root);
  // Whatever goes wrong with one request ends that request, never the
  // server: requests node's parser cannot read get its own 400, and a fault
  // while answering gets a 500 (or a closed connection once headers went out).
  const server = createServer((req, res) => {
    answer(base, req, res).catch(() => {
      if (res.headersSent) res.destroy();
      else res.writeHead(500, { 'Content-Type': 'text/plain' }).end('the server could not answer\n');
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: bound } = server.address();
      resolve({ server, url: `http://${host}:${bound}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = 'dist';
  let port = 8080;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else root = args[i];
  }
  startServer({ root, port }).then(({ url }) => {
    console.log(`serving ${root} at ${url}  (Ctrl+C to stop)`);
  }, (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
