// The daily run is the same run on every screen and for every player: the
// same inputs on a 1280 x 720 page of a player with no Forge upgrades and on
// a 3840 x 2160 page of one with every upgrade play the same run, to its
// fingerprint. The bigger page sees the same world with bigger sprites.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openGame, runUntilVisible, saveRecord, startGameBrowser, text } from './game.mjs';

let site;
before(async () => {
  site = await startGameBrowser();
});
after(async () => {
  await site?.close();
});

const EVERY_UPGRADE = { power: 5, health: 5, speed: 5, magnet: 5, greed: 5, growth: 5, revive: 1 };

// Runs the page's clock by n times 62 frames (its frames come every 16 ms),
// choosing the first offer of a level-up. Whole frames keep every input the
// same distance from the frames around it, so both pages get their inputs
// in the same frames.
async function playFrames(page, n) {
  const levelUp = page.locator('#ui .levelup');
  for (let i = 0; i < n; i++) {
    if (await levelUp.isVisible()) await page.keyboard.press('1');
    await page.clock.runFor(62 * 16);
  }
}

// Plays the daily run with the same inputs (right, then down) and gives it
// up: what its results show.
async function playDaily(viewport, forge) {
  const { context, page, problems } = await openGame(site, { save: saveRecord({ runs: 5, forge }), viewport });
  await page.click('#ui [data-act="daily"]');
  await page.keyboard.down('ArrowRight');
  await playFrames(page, 3);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.down('ArrowDown');
  await playFrames(page, 2);
  await page.keyboard.up('ArrowDown');
  await page.click('#pause-btn');
  await page.click('#ui [data-act="quit"]');
  await runUntilVisible(page, '#ui .results', { limitMs: 10_000 });
  const shown = {
    fingerprint: await text(page, '#ui .results .fingerprint b'),
    stats: await text(page, '#ui .res-grid'),
  };
  assert.deepEqual(problems, []);
  await context.close();
  return shown;
}

test('the same daily inputs give the same fingerprint at 1280 x 720 with no Forge and at 3840 x 2160 with every upgrade', async () => {
  const small = await playDaily({ width: 1280, height: 720 }, {});
  const big = await playDaily({ width: 3840, height: 2160 }, EVERY_UPGRADE);
  assert.match(small.fingerprint, /^[0-9A-F]{4}-[0-9A-F]{4}$/);
  assert.deepEqual(big, small);
});
