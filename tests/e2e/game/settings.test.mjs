// The settings players reach for first, in the page: the Controls named on
// the player's keyboard layout, a rebinding that survives a reload and
// moves the hero by the key's place, and a run paused by the window's blur.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { hud, openGame, reloadGame, saveRecord, startGameBrowser, storedSave } from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

// A French keyboard as the browser's layout map tells it (only the keys that
// differ from QWERTY matter here).
function azertyLayout() {
  const names = new Map([['KeyW', 'z'], ['KeyA', 'q'], ['KeyS', 's'], ['KeyD', 'd'], ['KeyP', 'p'], ['KeyI', 'i']]);
  Object.defineProperty(navigator, 'keyboard', { value: { getLayoutMap: async () => names } });
}

// A key as an AZERTY keyboard sends it: the layout's value at the key's place.
function press(page, key, code, type = 'keydown') {
  return page.evaluate(([k, c, t]) => window.dispatchEvent(new KeyboardEvent(t, { key: k, code: c, cancelable: true })),
    [key, code, type]);
}

const keyShown = (page, action) => page.locator(`#ui [data-act="rebind"][data-arg="${action}"] kbd`).innerText();

test('on AZERTY the Controls name the keys as printed, and a rebinding survives a reload', async () => {
  const { context, page, problems } = await openGame(site, { save: saveRecord(), initScript: azertyLayout });
  await page.click('#ui [data-act="settings"]');
  assert.equal(await keyShown(page, 'up'), 'Z');
  assert.equal(await keyShown(page, 'left'), 'Q');

  await page.click('#ui [data-act="rebind"][data-arg="up"]');
  assert.equal(await keyShown(page, 'up'), 'Press a key');
  await press(page, 'q', 'KeyA');
  assert.equal(await page.locator('#ui .key-note').innerText(), 'Q is taken by Move left.');
  await press(page, 'i', 'KeyI');
  assert.equal(await keyShown(page, 'up'), 'I');
  assert.equal((await storedSave(page)).settings.keys.up, 'KeyI');

  await reloadGame(page);
  await page.click('#ui [data-act="settings"]');
  assert.equal(await keyShown(page, 'up'), 'I');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a run pauses when the window loses the focus', async () => {
  const { context, page, problems } = await openGame(site, { save: saveRecord() });
  await page.click('#ui [data-act="play"]');
  await page.clock.runFor(500);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.clock.runFor(100);
  assert.equal(await page.locator('#ui').getAttribute('class'), 'modal');
  const timer = (await hud(page)).timer;
  await page.clock.runFor(1500);
  assert.equal((await hud(page)).timer, timer, 'paused');
  assert.deepEqual(problems, []);
  await context.close();
});
