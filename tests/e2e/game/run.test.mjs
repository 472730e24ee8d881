// A run on the game's page: moving the hero, choosing level-ups, pausing,
// giving up, the results, and the banked gold after a reload.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  canvasPicture, hud, loadoutTotal, openGame, pictureShift, playFor, reloadGame, runUntilVisible, saveRecord,
  startGameBrowser, storedSave, text, texts, timerSeconds,
} from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

const overlayHidden = async (page) => (await page.locator('#ui').getAttribute('class')) === 'hidden';

test('a first run: the HUD, moving by keys and by dragging, and level-ups chosen by click and by key', async () => {
  const { context, page, problems } = await openGame(site);
  await page.click('#ui [data-act="play"]');
  assert.ok(await overlayHidden(page));
  assert.deepEqual(await hud(page), {
    shown: true, level: 'Lv 1', timer: '10:00', kills: '0', gold: '0', loadout: ['1'],
  });
  await page.clock.runFor(500);
  // No run finished yet: the movement hint shows 400 ms after the start.
  assert.equal(await text(page, '#toasts'), 'Move with WASD or the arrow keys. Your weapons attack on their own.');

  // The camera follows the hero, so the meadow slides the other way on the
  // canvas: 0.4 s at Kael's 150 units a second is 60 units, 54 pixels at
  // this window's zoom (0.91). Measured in the first seconds, while few
  // monsters are near and none has touched the hero (which shakes the view).
  const cases = [
    { input: 'nothing', axis: 'x', shift: 0 },
    { input: 'd', axis: 'x', shift: -54 },
    { input: 'ArrowUp', axis: 'y', shift: 54 },
    { input: 'drag left', axis: 'x', shift: 54 },
    // Nothing stays held once the window loses focus: 0.2 s of walking.
    { input: 's, then focus lost', axis: 'y', shift: -27 },
  ];
  for (const { input, axis, shift } of cases) {
    const before = await canvasPicture(page);
    if (input === 's, then focus lost') {
      await page.keyboard.down('s');
      await page.clock.runFor(200);
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await page.clock.runFor(200);
      await page.keyboard.up('s');
      assert.equal(await page.locator('#ui').getAttribute('class'), 'modal', 'the lost focus pauses the run');
      await page.click('#ui [data-act="resume"]');
    } else if (input === 'drag left') {
      // A press on the canvas starts the stick; 100 pixels is full strength.
      await page.mouse.move(400, 300);
      await page.mouse.down();
      await page.mouse.move(300, 300, { steps: 4 });
      await page.clock.runFor(400);
      await page.mouse.up();
    } else if (input !== 'nothing') {
      await page.keyboard.down(input);
      await page.clock.runFor(400);
      await page.keyboard.up(input);
    } else {
      await page.clock.runFor(400);
    }
    await page.clock.runFor(400);  // the camera eases in behind the hero
    const moved = await pictureShift(page, before, await canvasPicture(page), axis);
    assert.ok(Math.abs(moved - shift) <= 4, `${input}: the view moved ${moved} pixels along ${axis}, not ${shift}`);
  }

  // A number key means nothing while no level-up is offered.
  const running = await hud(page);
  // Seconds after start-up every icon is already a PNG: the first level-up
  // encodes none as it opens, and its pictures are the icons.
  await page.evaluate(() => {
    let encodes = 0;
    const encode = HTMLCanvasElement.prototype.toDataURL;
    HTMLCanvasElement.prototype.toDataURL = function (...args) {
      encodes++;
      return encode.apply(this, args);
    };
    const ui = document.getElementById('ui');
    const seen = new MutationObserver(() => {
      if (!ui.querySelector('.levelup')) return;
      seen.disconnect();
      window.testEncodesAtFirstLevelUp = encodes;
    });
    seen.observe(ui, { childList: true, subtree: true });
  });
  await page.keyboard.press('1');
  assert.deepEqual((await hud(page)).loadout, running.loadout);

  // Let the weapons work until the first level; the run waits for a choice.
  await runUntilVisible(page, '#ui .levelup', { limitMs: 60_000 });
  const icons = await page.evaluate(() => [window.testEncodesAtFirstLevelUp,
    [...document.querySelectorAll('#ui .levelup .opt img')].map((img) => img.complete && img.naturalWidth)]);
  assert.deepEqual(icons, [0, icons[1].map(() => 96)]);
  assert.ok(icons[1].length >= 2, `${icons[1].length} icons`);
  assert.equal(await page.locator('#ui').getAttribute('class'), 'modal pop');
  assert.equal(await text(page, '#ui .levelup h2'), 'Level 2!');
  const keys = await texts(page, '#ui .opt kbd');
  assert.ok(keys.length >= 2 && keys.length <= 3, `${keys.length} options`);
  assert.deepEqual(keys, ['1', '2', '3'].slice(0, keys.length));
  const atFirst = await hud(page);
  assert.equal(atFirst.level, 'Lv 2');
  // Nothing moves while the choice is open, and it cannot be paused over.
  await page.keyboard.press('Escape');
  await page.clock.runFor(2000);
  assert.deepEqual(await hud(page), atFirst);
  assert.equal(await text(page, '#ui .levelup h2'), 'Level 2!');

  // A click anywhere in an option takes it.
  await page.click('#ui .opt[data-arg="1"] p');
  assert.ok(await overlayHidden(page));
  await page.clock.runFor(2000);  // the HUD shows the change at the next frame
  assert.equal(loadoutTotal(await hud(page)), loadoutTotal(atFirst) + 1);
  // It went on: its clock moved, or it collected enough for the next level
  // (which may come within that time with a lucky seed).
  const nextLevelUp = await page.locator('#ui .levelup').isVisible();
  assert.ok(nextLevelUp || timerSeconds((await hud(page)).timer) < timerSeconds(atFirst.timer), 'the run goes on');

  await runUntilVisible(page, '#ui .levelup', { limitMs: 90_000 });
  assert.equal(await text(page, '#ui .levelup h2'), 'Level 3!');
  const atSecond = await hud(page);
  const last = String((await texts(page, '#ui .opt kbd')).length);
  await page.keyboard.press(last);
  assert.ok(await overlayHidden(page));
  await page.clock.runFor(50);
  assert.equal(loadoutTotal(await hud(page)), loadoutTotal(atSecond) + 1);
  assert.equal((await hud(page)).level, 'Lv 3');

  assert.deepEqual(problems, []);
  await context.close();
});

test('pausing by key, button and a hidden page; giving up; results; banked gold after a reload', async () => {
  const { context, page, problems } = await openGame(site, { save: saveRecord({ gold: 120, runs: 3 }) });
  await page.click('#ui [data-act="play"]');
  await page.clock.runFor(1500);

  const pauseDialog = async () => (await page.locator('#ui .modal-screen h2').allInnerTexts()).join() === 'Paused';
  const assertFrozen = async (why) => {
    const shown = await hud(page);
    await page.clock.runFor(2000);
    assert.deepEqual(await hud(page), shown, why);
  };
  const resume = async () => {
    await page.click('#ui [data-act="resume"]');
    assert.ok(await overlayHidden(page));
    const { timer } = await hud(page);
    // The timer text changes when the whole second does. A level-up may
    // pause the run on the way: it is chosen, and the clock runs on.
    const levelUp = page.locator('#ui .levelup');
    for (let ran = 0; ran < 4000 && (await hud(page)).timer === timer; ran += 500) {
      if (await levelUp.isVisible()) await page.keyboard.press('1');
      await page.clock.runFor(500);
    }
    assert.notEqual((await hud(page)).timer, timer, 'running again');
  };

  await page.keyboard.press('Escape');
  assert.ok(await pauseDialog());
  assert.deepEqual(await texts(page, '#ui button'), ['Resume', 'Settings', 'Give up this run']);
  await assertFrozen('paused by Escape');
  // Only Resume and Escape (the dialog's way back) end the pause; P and the
  // number keys do nothing.
  await page.keyboard.press('p');
  await page.keyboard.press('1');
  assert.ok(await pauseDialog());
  await assertFrozen('still paused');
  await page.keyboard.press('Escape');
  assert.ok(await overlayHidden(page));
  await page.keyboard.press('Escape');
  assert.ok(await pauseDialog());
  await resume();

  await page.keyboard.press('p');
  assert.ok(await pauseDialog());
  // The settings of a run: no reset there, and Back leads to the pause dialog.
  await page.click('#ui [data-act="pause-settings"]');
  assert.equal(await text(page, '#ui h2'), 'Settings');
  assert.equal(await page.locator('#ui [data-act="reset"]').count(), 0);
  await page.click('#ui [data-act="back-pause"]');
  assert.ok(await pauseDialog());
  await resume();

  // Switching away from the page pauses the run.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.hidden;
  });
  assert.ok(await pauseDialog());
  await resume();

  // Play on for a while, so the run has kills (and maybe gold) to bank.
  await playFor(page, 8000);

  await page.click('#pause-btn');
  assert.ok(await pauseDialog());
  const end = await hud(page);
  await page.click('#ui [data-act="quit"]');
  assert.ok(await overlayHidden(page));
  await page.clock.runFor(850);
  assert.ok(await overlayHidden(page), 'the results wait 900 ms after a defeat');
  assert.deepEqual(await hud(page), end, 'the world stays frozen meanwhile');
  await page.clock.runFor(100);

  assert.equal(await text(page, '#ui .results h2'), 'Run given up');
  assert.equal((await hud(page)).shown, false);
  const cells = await page.locator('#ui .res-grid > div').evaluateAll((divs) => divs.map((d) => [
    d.querySelector('small').textContent, d.querySelector('b').textContent]));
  const survived = cells[0][1];
  const kills = Number(end.kills.replace(/,/g, ''));
  const found = Number(end.gold.replace(/,/g, ''));
  assert.ok(kills > 0, 'the run defeated some monsters');
  // Time shown and time left add up to ten minutes, give or take the second
  // both round down in.
  const [m, s] = survived.split(':').map(Number);
  assert.ok([599, 600].includes(m * 60 + s + timerSeconds(end.timer)), `${survived} survived, ${end.timer} left`);
  const bonus = Math.floor(kills / 20) + Math.floor((m * 60 + s) / 60) * 10;
  assert.deepEqual(cells, [
    ['Survived', survived], ['Level', end.level.replace('Lv ', '')], ['Defeated', end.kills],
    ['Gold', (found + bonus).toLocaleString('en-US')],
  ]);
  assert.equal(await text(page, '#ui .results p.small'), `${found} found + ${bonus} run bonus. Gold is saved for the Forge.`);
  assert.equal(await page.locator('#ui .results [data-act="play"]').innerText(), 'Play again');

  const banked = 120 + found + bonus;
  const saved = await storedSave(page);
  assert.equal(saved.gold, banked);
  assert.equal(saved.runs, 4);
  assert.equal(saved.wins, 0);
  assert.equal(saved.best.kills, kills);

  // The Forge opened from the results already has the gold to spend.
  await page.click('#ui .results [data-act="forge"]');
  assert.equal(await text(page, '#ui .topbar .pill.gold'), banked.toLocaleString('en-US'));
  await page.click('#ui [data-act="menu"]');
  assert.equal(await text(page, '#ui .topbar .pill.gold'), banked.toLocaleString('en-US'));
  const stats = `Best: ${survived} survived · ${end.kills} defeated · 0 wins`;
  assert.equal(await text(page, '#ui .stats'), stats);

  await reloadGame(page);
  assert.equal(await text(page, '#ui .topbar .pill.gold'), banked.toLocaleString('en-US'));
  assert.equal(await text(page, '#ui .stats'), stats);

  assert.deepEqual(problems, []);
  await context.close();
});

test("a daily run: the day's hero, even if locked, and its score on the results and the menu", async () => {
  // A best from the day before does not count for today.
  const save = saveRecord({ runs: 5, daily: { key: '2030-01-01', best: 99999 } });
  const { context, page, problems } = await openGame(site, { save });
  assert.equal(await text(page, '#ui [data-act="daily"]'), 'Daily run\nSame run for everyone today\nNo Forge upgrades');

  await page.click('#ui [data-act="daily"]');
  await page.clock.runFor(2300);
  // 2030-01-02 names Lyra, whom this player has not unlocked.
  assert.equal(await text(page, '#toasts'), "Daily run: today's hero is Lyra");
  await playFor(page, 6000);

  await page.click('#pause-btn');
  await page.click('#ui [data-act="quit"]');
  await page.clock.runFor(900);
  const end = await hud(page);
  const kills = Number(end.kills.replace(/,/g, ''));
  const [m, s] = (await page.locator('#ui .res-grid b').first().innerText()).split(':').map(Number);
  // The score is kills plus two a second, rounded; the screen shows whole
  // seconds only.
  const daily = await text(page, '#ui .results > p:not(.small):last-of-type');
  const score = Number(/^Daily run score best today: ([\d,]+) \(new!\)$/.exec(daily)?.[1].replace(/,/g, ''));
  const least = kills + 2 * (m * 60 + s);
  assert.ok(score >= least && score <= least + 2, `${daily} after ${kills} kills in ${m}:${s}`);
  assert.equal(await page.locator('#ui .results .btn.big').getAttribute('data-act'), 'daily');
  assert.deepEqual((await storedSave(page)).daily, { key: '2030-01-02', best: score });

  await page.click('#ui [data-act="menu"]');
  assert.equal(await text(page, '#ui [data-act="daily"]'), `Daily run\nToday's best: ${score.toLocaleString('en-US')}\nNo Forge upgrades`);
  assert.deepEqual(problems, []);
  await context.close();
});
