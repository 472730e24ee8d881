// The game's page from a first visit to its main menu, served with the
// page's content policy.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  canvasPicture, hud, openGame, pictureShift, startGameBrowser, storedSave, text, texts,
} from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

test('a first visit reaches the main menu cleanly, over a moving backdrop, and stores nothing', async () => {
  const { context, page, problems, requests } = await openGame(site);

  assert.equal(await page.title(), 'orvalith - a quorla game');
  assert.equal(await page.locator('#ui').getAttribute('class'), 'menu-bg');
  assert.equal(await text(page, '#ui .logo'), 'orvalith');
  assert.equal(await text(page, '#ui .topbar .pill.gold'), '0');
  assert.equal(await text(page, '#ui .hero-name'), 'Kael the Blade-smith');
  assert.deepEqual(await texts(page, '#ui [data-act]'), [
    'a quorla game', 'Play', 'Daily run\nSame run for everyone today\nNo Forge upgrades', 'Today\'s board', 'Forge',
    'Heroes', 'Shop', 'How to play', 'Watch last run', 'Import replay', 'Runs', 'Settings',
  ]);
  assert.equal(await text(page, '#ui .stats'), 'Best: 0:00 survived · 0 defeated · 0 wins');
  assert.equal((await hud(page)).shown, false);

  // The meadow drifts behind the menu, to the left and up. (Only the
  // direction is checked: the dark vignette over it stays put and pulls the
  // measured distance towards none.)
  const first = await canvasPicture(page);
  await page.clock.runFor(2000);
  const later = await canvasPicture(page);
  const drift = [await pictureShift(page, first, later, 'x'), await pictureShift(page, first, later, 'y')];
  assert.ok(drift[0] < 0 && drift[1] < 0, `the backdrop moved by ${drift}`);

  assert.equal(await storedSave(page), null, 'start-up stores nothing');
  assert.deepEqual(problems, []);
  // The WebAssembly binary is inside the module script: no request names a
  // .wasm file, and nothing leaves the page's origin.
  assert.ok(requests.every((u) => u.startsWith(site.url)), requests.join('\n'));
  assert.ok(!requests.some((u) => u.endsWith('.wasm')), requests.join('\n'));
  await context.close();
});
