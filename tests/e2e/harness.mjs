// Shared set-up of the browser tests: Debian's Chromium driven by
// playwright-core, the page folder served by tools/serve.mjs, and a page
// wrapper that records every console error, uncaught error, refused
// request and content-policy violation, because the page must have none.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../../tools/browser.mjs';
import { startServer } from '../../tools/serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The probe page (the real platform layer around a stand-in front end) is
// what these tests check; ORVALITH_E2E_DIST can point them elsewhere.
export const PAGE_DIR = process.env.ORVALITH_E2E_DIST ?? path.join(ROOT, 'build-web/e2e-dist');

// The game's own page, as scripts/build-web.sh leaves it.
export const GAME_DIR = path.join(ROOT, 'dist');

// Starts the server for a page folder (the probe page unless told) and a
// browser (Playwright gives it a fresh, temporary profile); close() ends both.
export async function startBrowser({ root = PAGE_DIR } = {}) {
  if (!existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no page in ${root}: run scripts/build-web.sh first`);
  }
  const site = await startServer({ root, port: 0 });
  const browser = await launchChromium();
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

// A new page in the context that records, in problems, what must never
// happen: console errors and warnings, uncaught errors, failed requests and
// content-policy violations; requests lists every address it asked for.
export async function watchedPage(context) {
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
  return { page, problems, requests };
}

// Opens the probe page in a browser context and waits until its front end
// has started.
export async function openPage(context, url, { initScript } = {}) {
  const { page, problems, requests } = await watchedPage(context);
  if (initScript) await page.addInitScript(initScript);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('probe-status')?.textContent === 'started');
  return { page, problems, requests };
}

// The probe's text in the element with this id.
export function probeText(page, id) {
  return page.locator(`#${id}`).textContent();
}
