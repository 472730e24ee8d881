// A run played with a gamepad: the hero moved by the stick past its dead
// zone and by the directional pad, a pad that leaves mid-run, a run paused
// and resumed with Start, a level-up chosen, the pause's settings, giving up
// and the results back to the menu.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  canvasPicture, hud, loadoutTotal, openGame, pictureShift, runUntilVisible, startGameBrowser, text,
} from './game.mjs';
import { BUTTON, connectPad, padTo, pressPad, setPad, testGamepadScript } from './gamepad.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

const overlayClass = (page) => page.locator('#ui').getAttribute('class');

test('a run with the pad: movement, the dead zone, a disconnect, Start, a level-up, giving up', async () => {
  const { context, page, problems } = await openGame(site, { initScript: testGamepadScript });
  await page.click('#ui [data-act="play"]');
  await page.clock.runFor(500);

  // As in the keyboard's test: 0.4 s at Kael's 150 units a second shifts the
  // meadow 54 pixels at this window's zoom. The stick at 0.6 is half way out
  // of the dead zone (0.2): half strength. The pad in slot 1 (not of the
  // standard mapping) holds its stick down-right throughout and moves nothing.
  const cases = [
    { input: 'resting in the dead zone', state: { axes: [0.15, -0.12] }, axis: 'x', shift: 0 },
    { input: 'stick right', state: { axes: [1, 0] }, axis: 'x', shift: -54 },
    { input: 'stick up, 0.6', state: { axes: [0, -0.6] }, axis: 'y', shift: 27 },
    { input: 'pad down', state: { pressed: [BUTTON.down] }, axis: 'y', shift: -54 },
    // Gone after 0.2 s: 0.2 s of walking, and it pauses nothing.
    { input: 'stick left, then disconnected', state: { axes: [-1, 0] }, axis: 'x', shift: 27 },
  ];
  for (const { input, state, axis, shift } of cases) {
    const before = await canvasPicture(page);
    await setPad(page, state);
    if (input.endsWith('disconnected')) {
      await page.clock.runFor(200);
      await connectPad(page, false);
      await page.clock.runFor(200);
      assert.equal(await overlayClass(page), 'modal', 'the pad played with leaving pauses the run');
      await connectPad(page, true);
      await page.click('#ui [data-act="resume"]');
    } else {
      await page.clock.runFor(400);
    }
    await setPad(page, {});
    await page.clock.runFor(400);
    const moved = await pictureShift(page, before, await canvasPicture(page), axis);
    assert.ok(Math.abs(moved - shift) <= 4, `${input}: the view moved ${moved} pixels along ${axis}, not ${shift}`);
  }

  // Start pauses; the world stands still; Start resumes.
  await pressPad(page, BUTTON.start);
  assert.equal(await text(page, '#ui .modal-screen h2'), 'Paused');
  const paused = await hud(page);
  await page.clock.runFor(1500);
  assert.deepEqual(await hud(page), paused);
  await pressPad(page, BUTTON.start);
  assert.equal(await overlayClass(page), 'hidden');

  // The first level-up: the south button takes the option that has the focus
  // when the dialog opens.
  await runUntilVisible(page, '#ui .levelup', { limitMs: 60_000 });
  const atLevelUp = await hud(page);
  await pressPad(page, BUTTON.start);  // never ends a level-up choice
  assert.equal(await overlayClass(page), 'modal pop');
  await pressPad(page, BUTTON.south);
  assert.equal(await overlayClass(page), 'hidden');
  await page.clock.runFor(50);
  assert.equal(loadoutTotal(await hud(page)), loadoutTotal(atLevelUp) + 1);

  // Paused again: its settings and back, then giving up; the results lead
  // back to the menu.
  await pressPad(page, BUTTON.start);
  await padTo(page, 'pause-settings');
  await pressPad(page, BUTTON.south);
  assert.equal(await text(page, '#ui h2'), 'Settings');
  await pressPad(page, BUTTON.east);
  assert.equal(await text(page, '#ui .modal-screen h2'), 'Paused');
  await padTo(page, 'quit');
  await pressPad(page, BUTTON.south);
  await runUntilVisible(page, '#ui [data-act="menu"]', { limitMs: 2000, stepMs: 100 });
  await padTo(page, 'menu');
  await pressPad(page, BUTTON.south);
  assert.equal(await page.locator('#ui .screen.menu').count(), 1);

  assert.deepEqual(problems, []);
  await context.close();
});
