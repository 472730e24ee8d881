// Every menu reached and left with a gamepad alone: the focus moved by the
// directional pad, the south button pressing the focused action, the east
// button going back. A Forge purchase and a hero selection show that the
// pressed action is the one in focus.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openGame, saveRecord, startGameBrowser, storedSave, text } from './game.mjs';
import { BUTTON, padTo, pressPad, testGamepadScript } from './gamepad.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

test('the menus with the pad: each screen opened and left, a purchase and a hero chosen', async () => {
  const { context, page, problems } = await openGame(site, {
    save: saveRecord({ gold: 1000 }), initScript: testGamepadScript,
  });
  // No ring before the pad is used; its first press shows it on the first
  // action, where the menu opens.
  assert.equal(await page.locator('#ui .focus').count(), 0);
  await pressPad(page, BUTTON.down);
  assert.equal(await page.locator('#ui .focus').getAttribute('data-act'), 'play');

  for (const [act, title] of [['forge', 'The Forge'], ['heroes', 'Heroes'], ['shop', 'Shop'],
    ['how', 'How to play'], ['settings', 'Settings']]) {
    await padTo(page, act);
    await pressPad(page, BUTTON.south);
    assert.equal(await text(page, '#ui h2'), title, act);
    await pressPad(page, BUTTON.east);
    assert.equal(await page.locator('#ui .screen.menu').count(), 1, `back from ${act}`);
  }

  await padTo(page, 'forge');
  await pressPad(page, BUTTON.south);
  await padTo(page, 'buy', 'power');
  await pressPad(page, BUTTON.south);
  await pressPad(page, BUTTON.east);
  await padTo(page, 'heroes');
  await pressPad(page, BUTTON.south);
  await padTo(page, 'hero', 'lyra');
  await pressPad(page, BUTTON.south);
  const save = await storedSave(page);
  assert.equal(save.forge.power, 1);
  assert.equal(save.hero, 'lyra');
  assert.equal(save.gold, 1000 - 50 - 300);

  assert.deepEqual(problems, []);
  await context.close();
});
