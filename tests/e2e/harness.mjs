// Shared set-up of the browser tests: Debian's Chromium driven by
// playwright-core, the page folder served by tools/serve.mjs, and a page
// wrapper that records every console error, uncaught error, refused
// request and content-policy violation, because the page must have none.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../tools/serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The probe page (the real platform layer around a stand-in front end) is
// what these tests check; ORVALITH_E2E_DIST can point them elsewhere.
export const PAGE_DIR = process.env.ORVALITH_E2E_DIST ?? path.join(ROOT, 'build-web/e2e-dist');

const CHROMIUM_FLAGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// Starts the server and a browser (Playwright gives it a fresh, temporary
// profile); close() ends both.
export async function startBrowser() {
  if (!existsSync(path.join(PAGE_DIR, 'index.html'))) {
    throw new Error(`no page in ${PAGE_DIR}: run scripts/build-web.sh first`);
  }
  const site = await startServer({ root: PAGE_DIR, port: 0 });
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
  return {
    url: site.url,
    // A browser context has its own storage; the options set its locale,
    // window size and pixel ratio.
    newContext: (options = {}) =>
      browser.newContext({ locale: 'en-US', viewport: { width: 800, height: 600 }, ...options }),
    async close() {
      await browser.close();
      await site.close();
    },
  };
}

// Opens the page in a browser context and waits until the front end has
// started. problems lists what must never happen.
export async function openPage(context, url, { initScript } = {}) {
  const page = await context.newPage();
  const problems = [];
  const requests = [];
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('request', (r) => requests.push(r.url()));
  await page.exposeFunction('__orvViolation', (v) => problems.push(`policy violation: ${v}`));
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__orvViolation(`${e.violatedDirective} ${e.blockedURI}`);
    });
  });
  if (initScript) await page.addInitScript(initScript);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('probe-status')?.textContent === 'started');
  return { page, problems, requests };
}

// The probe's text in the element with this id.
export function probeText(page, id) {
  return page.locator(`#${id}`).textContent();
}
