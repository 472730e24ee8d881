// A whole session with the keyboard alone: a Forge purchase, a hero, a run
// with a level-up, the pause dialog and its settings, giving up, the results
// and back to the menu; the focus ring is checked on the way.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { hud, loadoutTotal, openGame, runUntilVisible, saveRecord, startGameBrowser, storedSave, text }
  from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

// The one action carrying the focus class, as "act" or "act:arg".
function focused(page) {
  return page.evaluate(() => {
    const marked = document.querySelectorAll('#ui .focus');
    if (marked.length !== 1) return `${marked.length} marked`;
    const { act, arg } = marked[0].dataset;
    return arg === undefined ? act : `${act}:${arg}`;
  });
}

async function keys(page, ...list) {
  for (const key of list) await page.keyboard.press(key);
}

test('a session played with the keyboard alone', async () => {
  // A small window (the monsters come from just beyond its edges, and its
  // frames are cheap) and Forge levels that speed up the first level: more
  // damage, reach and experience.
  const { context, page, problems } = await openGame(site, {
    save: saveRecord({ gold: 1000, forge: { power: 4, magnet: 5, growth: 5 } }),
    viewport: { width: 400, height: 300 },
  });

  // No ring before a key; the first key shows it on Play, where the main
  // menu opens. The ring is the game's own, drawn in gold.
  assert.equal(await focused(page), '0 marked');
  await keys(page, 'Tab');
  assert.equal(await focused(page), 'play');
  assert.deepEqual(await page.locator('#ui .focus').evaluate((el) => {
    const s = getComputedStyle(el);
    return [s.outlineStyle, s.outlineColor];
  }), ['solid', 'rgb(243, 200, 107)']);

  // The Forge: a purchase keeps the focus on its button, which has the
  // input focus too.
  await keys(page, 'Tab', 'Tab', 'Tab');
  assert.equal(await focused(page), 'forge');
  await keys(page, 'Enter');
  assert.equal(await text(page, '#ui h2'), 'The Forge');
  assert.equal(await focused(page), 'menu');
  await keys(page, 'ArrowDown', 'ArrowDown', 'Enter');
  assert.equal(await text(page, '#ui .topbar .pill.gold'), '960');
  assert.equal(await focused(page), 'buy:health');
  assert.ok(await page.locator('#ui .focus').evaluate((el) => el === document.activeElement));
  await keys(page, 'Escape');
  assert.equal(await focused(page), 'forge', 'back on the button that opened the Forge');

  // Heroes: Lyra unlocked and selected with Space; back with Shift+Tab to Back.
  await keys(page, 'ArrowRight');
  assert.equal(await focused(page), 'heroes');
  await keys(page, ' ', 'Tab', ' ');
  assert.equal(await focused(page), 'hero:kael', 'the focus stays where Lyra\'s button was');
  assert.equal((await storedSave(page)).hero, 'lyra');
  await keys(page, 'Shift+Tab');
  assert.equal(await focused(page), 'menu');
  await keys(page, 'Enter');
  assert.equal(await text(page, '#ui .hero-name'), 'Lyra the Ranger');

  // The daily run (the same run every time, so its first level comes at the
  // same moment), and its first level-up chosen with the arrows and Enter.
  assert.equal(await focused(page), 'heroes', 'back on the button that opened the heroes');
  await keys(page, 'Shift+Tab', 'Shift+Tab', 'Shift+Tab');
  assert.equal(await focused(page), 'daily');
  await keys(page, 'Enter');
  assert.ok((await hud(page)).shown);
  await runUntilVisible(page, '#ui .levelup', { limitMs: 60_000 });
  assert.equal(await focused(page), 'choose:0');
  const before = loadoutTotal(await hud(page));
  await keys(page, 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown');  // round once, then one on
  assert.equal(await focused(page), 'choose:1');
  await keys(page, 'Enter');
  await page.clock.runFor(100);
  assert.ok(!(await page.locator('#ui .levelup').isVisible()));
  assert.equal(loadoutTotal(await hud(page)), before + 1);

  // Pause with Escape; its settings; Escape back to the dialog, and again to
  // resume.
  await keys(page, 'Escape');
  assert.equal(await text(page, '#ui h2'), 'Paused');
  assert.equal(await focused(page), 'resume');
  await keys(page, 'Tab', 'Enter');
  assert.equal(await text(page, '#ui h2'), 'Settings');
  assert.equal(await focused(page), 'back-pause');
  await keys(page, 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', ' ');  // past both volumes
  assert.equal(await focused(page), 'toggle:shake');
  assert.equal((await storedSave(page)).settings.shake, false);
  await keys(page, 'Escape');
  assert.equal(await focused(page), 'pause-settings', 'back on the button that opened the settings');
  await keys(page, 'Escape');
  assert.equal(await page.locator('#ui').getAttribute('class'), 'hidden');
  const timer = (await hud(page)).timer;
  await page.clock.runFor(1500);
  assert.notEqual((await hud(page)).timer, timer, 'the run goes on');

  // Give up: the last action of the pause dialog, reached backwards.
  await keys(page, 'Escape', 'ArrowUp');
  assert.equal(await focused(page), 'quit');
  await keys(page, 'Enter');
  await runUntilVisible(page, '#ui .results', { limitMs: 3000, stepMs: 300 });
  assert.equal(await focused(page), 'daily', 'Play again');
  await keys(page, 'Escape');
  assert.ok(await page.locator('#ui .screen.menu').isVisible());
  assert.equal(await focused(page), 'play');

  assert.deepEqual(problems, []);
  await context.close();
});
