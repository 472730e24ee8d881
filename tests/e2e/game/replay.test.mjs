// Replays on the game's page: a run played with varied input (keys, the
// stick, level-ups by click and by key, a resize, a pause, hits that shake
// the view) is exported as a file, played again by the native simulator and
// by the page's own viewer (imported through the file picker), and all three
// agree on the fingerprint, kills, level and gold, and on the run report:
// each weapon's level, damage and kills, most damage first; a damaged file
// dropped on the window is refused with its reason and changes nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { downloadFolder, hud, openGame, runUntilVisible, simulateReplay, startGameBrowser, text } from './game.mjs';

let site;
let downloads;
before(async () => {
  site = await startGameBrowser();
  downloads = downloadFolder('replay');
});
after(async () => {
  await site?.close();
  downloads?.remove();
});

const count = (shown) => Number(shown.replace(/,/g, ''));

const WEAPON_NAMES = {
  blades: 'Forged Blades', knives: 'Throwing Knives', whirl: 'Whirl Slash', storm: 'Storm Rune', halo: 'Flame Halo',
  axe: 'Boomerang Axe',
};

// The weapons of the run report on show inside scope, as the page writes them.
function weaponReport(page, scope) {
  return page.locator(`#ui ${scope} .report-weapons tbody tr`).evaluateAll((rows) => rows.map((row) => {
    const [damage, kills] = row.querySelectorAll('td');
    return {
      name: row.querySelector('th').textContent.replace(/ Lv \d+$/, ''),
      level: Number(/Lv (\d+)$/.exec(row.querySelector('th').textContent)[1]),
      damage: Number(damage.firstChild.textContent.replace(/[^0-9]/g, '')),
      kills: Number(kills.textContent.replace(/[^0-9]/g, '')),
    };
  }));
}

// Chooses every open level-up: by key when byKey, else by a click.
async function chooseLevelUps(page, byKey) {
  const levelUp = page.locator('#ui .levelup');
  while (await levelUp.isVisible()) {
    if (byKey) await page.keyboard.press('1');
    else await page.click('#ui .opt[data-arg="0"]');
    await page.clock.runFor(50);
  }
}

async function play(page, ms, byKey) {
  for (let ran = 0; ran < ms; ran += 500) {
    await chooseLevelUps(page, byKey);
    await page.clock.runFor(500);
  }
  await chooseLevelUps(page, byKey);
}

test('a played run, its exported replay, the simulator and the viewer agree; a damaged file is refused', async () => {
  const { context, page, problems } = await openGame(site);
  await page.click('#ui [data-act="play"]');

  // Keys, then the stick dragged around, then a resize and a pause.
  await page.keyboard.down('d');
  await play(page, 2000, false);
  await page.keyboard.up('d');
  await page.keyboard.down('ArrowUp');
  await play(page, 1500, true);
  await page.keyboard.up('ArrowUp');
  await page.mouse.move(300, 200);
  await page.mouse.down();
  for (const [x, y] of [[240, 200], [250, 260], [330, 250], [360, 170]]) {
    await page.mouse.move(x, y, { steps: 3 });
    await page.clock.runFor(700);
  }
  await page.mouse.up();
  await page.setViewportSize({ width: 560, height: 420 });
  await runUntilVisible(page, '#ui .levelup', { limitMs: 60_000 });
  await chooseLevelUps(page, false);
  await page.keyboard.press('Escape');
  await page.clock.runFor(600);
  await page.click('#ui [data-act="resume"]');
  // Standing still among the horde: hits shake the view.
  await runUntilVisible(page, '#ui .levelup', { limitMs: 60_000 });
  await chooseLevelUps(page, true);
  await play(page, 8000, true);

  // Standing among the horde sometimes ends the run first (the page's frames
  // do not fall on the same instants every time); either way the run ends
  // on the results.
  if (await page.locator('#pause-btn').isVisible()) {
    await page.click('#pause-btn');
    await page.click('#ui [data-act="quit"]');
  }
  await runUntilVisible(page, '#ui .results', { limitMs: 10_000 });
  await page.clock.runFor(1000);
  const end = await hud(page);
  const fingerprint = await text(page, '#ui .results .fingerprint b');
  assert.match(fingerprint, /^[0-9A-F]{4}-[0-9A-F]{4}$/);
  const found = Number(/^(\d+) found/.exec(await text(page, '#ui .results p.small'))[1]);
  const played = { fingerprint, kills: count(end.kills), level: Number(end.level.replace('Lv ', '')), gold: found };
  assert.ok(played.level >= 3 && played.kills > 0, JSON.stringify(played));
  const report = await weaponReport(page, '.results');
  assert.ok(report.length >= 1 && report.every((w, i) => i === 0 || report[i - 1].damage >= w.damage),
            JSON.stringify(report));
  assert.equal(await page.locator('#ui .results .report-chart svg polyline.chart-kills').count(), 1);

  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#ui .results [data-act="export-replay"]'),
  ]);
  assert.equal(download.suggestedFilename(), 'orvalith-2030-01-02-kael.orvr');
  const file = path.join(downloads.dir, download.suggestedFilename());
  await download.saveAs(file);

  // The native simulator, headless.
  const summary = simulateReplay(file);
  assert.deepEqual(
    { fingerprint: summary.fingerprint, kills: summary.kills, level: summary.level, gold: summary.gold },
    played);
  assert.equal(summary.verified, true);
  assert.deepEqual(summary.report.weapons.map((w) => ({
    name: WEAPON_NAMES[w.weapon], level: w.level, damage: Math.round(w.damage), kills: w.kills,
  })), report);

  // The page's viewer, from the menu's file picker, at 4x.
  await page.click('#ui [data-act="menu"]');
  const stored = await page.evaluate(() => JSON.stringify(localStorage));
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.click('#ui [data-act="import-replay"]'),
  ]);
  await chooser.setFiles(file);
  await page.locator('#ui .replay-bar').waitFor();
  await page.click('#ui [data-act="replay-speed"][data-arg="4"]');
  await runUntilVisible(page, '#ui .replay-end', { limitMs: 120_000 });
  const cells = await page.locator('#ui .replay-end .res-grid b').allInnerTexts();
  assert.deepEqual({
    fingerprint: await text(page, '#ui .replay-end .fingerprint b'),
    kills: count(cells[2]),
    level: Number(cells[1]),
    gold: count(cells[3]),
  }, played);
  assert.equal(await text(page, '#ui .replay-end p.small'), 'It matches the run as it was played.');
  assert.deepEqual(await weaponReport(page, '.replay-end'), report);
  await page.keyboard.press('Escape');
  await page.locator('#ui .screen.menu').waitFor();
  assert.equal(await page.evaluate(() => JSON.stringify(localStorage)), stored, 'watching stored nothing');

  // A truncated copy dropped on the window: refused, and nothing changes.
  const bytes = readFileSync(file);
  await page.evaluate((data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], 'broken.orvr'));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, cancelable: true }));
  }, [...bytes.subarray(0, bytes.length >> 1)]);
  await page.locator('#ui .replay-refused').waitFor();
  assert.equal(await text(page, '#ui .replay-refused p:first-of-type'),
               'This replay is damaged or incomplete, so it cannot be played.');
  await page.click('#ui .replay-refused [data-act="replay-leave"]');
  await page.locator('#ui .screen.menu').waitFor();
  assert.equal(await page.evaluate(() => JSON.stringify(localStorage)), stored);

  assert.deepEqual(problems, []);
  await context.close();
});
