// Fullscreen on the game's page: F11 and the "Fullscreen" switch drive the
// page's Fullscreen API, the setting follows the page when the player leaves
// by the browser's means, a reload restores it at the first press, and a
// page without the API shows no switch.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openGame, reloadGame, startGameBrowser, storedSave } from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

const fullscreen = (page) => page.evaluate(() => document.fullscreenElement === document.documentElement);
const waitFullscreen = (page, on) => page.waitForFunction(
  (wanted) => (document.fullscreenElement === document.documentElement) === wanted, on, { timeout: 5000 });
const switchOn = (page) => page.locator('#ui [data-act="fullscreen"]').evaluate((b) => b.classList.contains('on'));
const storedSetting = async (page) => (await storedSave(page)).settings.fullscreen;

test('F11 and the switch enter and leave fullscreen; leaving by the browser turns the setting off', async () => {
  const { context, page, problems } = await openGame(site);
  // The page's own handler runs first and suppresses the browser's F11. The
  // test's listener, added after it, reads that decision; it is in place
  // before the key is pressed, and it keeps the browser's own F11 (which
  // headless Chromium may never finish) from running even if the game let
  // it through.
  await page.evaluate(() => {
    window.firstF11Prevented = new Promise((resolve) => {
      addEventListener('keydown', (e) => {
        resolve(e.defaultPrevented);
        e.preventDefault();
      }, { once: true });
    });
  });
  await page.keyboard.press('F11');
  assert.equal(await page.evaluate(() => window.firstF11Prevented), true);
  await waitFullscreen(page, true);
  assert.equal(await storedSetting(page), true);

  await page.click('#ui [data-act="settings"]');
  assert.equal(await switchOn(page), true);
  // The browser's own way out (Escape in a desktop browser), which the game
  // did not ask for: the switch turns off where it is, and is stored.
  await page.evaluate(() => document.exitFullscreen());
  await waitFullscreen(page, false);
  await page.waitForFunction(() => !document.querySelector('#ui [data-act="fullscreen"]').classList.contains('on'));
  assert.equal(await storedSetting(page), false);

  await page.click('#ui [data-act="fullscreen"]');
  await waitFullscreen(page, true);
  assert.equal(await switchOn(page), true);
  await page.click('#ui [data-act="fullscreen"]');
  await waitFullscreen(page, false);
  assert.equal(await switchOn(page), false);
  assert.equal(await storedSetting(page), false);

  // F11 again leaves what F11 entered.
  await page.keyboard.press('F11');
  await waitFullscreen(page, true);
  await page.keyboard.press('F11');
  await waitFullscreen(page, false);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a reload keeps the setting and enters fullscreen at the first press, not before', async () => {
  const { context, page, problems } = await openGame(site);
  await page.click('#ui [data-act="settings"]');
  await page.click('#ui [data-act="fullscreen"]');
  await waitFullscreen(page, true);

  await reloadGame(page);
  await page.clock.runFor(500);
  assert.equal(await fullscreen(page), false, 'a page may not enter without a gesture');
  assert.equal(await storedSetting(page), true, 'leaving the page is no choice of the player');

  await page.mouse.click(5, 5);  // the first press anywhere
  await waitFullscreen(page, true);
  await page.click('#ui [data-act="settings"]');
  assert.equal(await switchOn(page), true);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a page without the Fullscreen API shows no switch and leaves F11 to the browser', async () => {
  const { context, page, problems } = await openGame(site, {
    initScript: () => Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false }),
  });
  await page.click('#ui [data-act="settings"]');
  assert.equal(await page.locator('#ui [data-act="toggle"]').count(), 6);
  assert.equal(await page.locator('#ui [data-act="fullscreen"]').count(), 0);

  // A made-up key press: the page's handlers see it as a real one, but the
  // browser's own F11 (which headless Chromium may never finish) is not run.
  const prevented = await page.evaluate(() => {
    const e = new KeyboardEvent('keydown', { key: 'F11', bubbles: true, cancelable: true });
    document.body.dispatchEvent(e);
    return e.defaultPrevented;
  });
  assert.equal(prevented, false);
  assert.equal(await fullscreen(page), false);
  assert.equal(await storedSave(page), null, 'nothing was stored');
  assert.deepEqual(problems, []);
  await context.close();
});
