// A run survives a reload: the page kept its recording while it was played,
// the menu offers "Resume run", the run comes back paused at the same clock,
// kills and level, goes on, and its exported replay verifies with the native
// simulator.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { hud, openGame, playFor, saveRecord, startGameBrowser, text } from './game.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const SIM = path.join(ROOT, 'build/tools/sim_cli/orvalith-sim');

let site;
let dir;
before(async () => {
  site = await startGameBrowser();
  dir = mkdtempSync(path.join(tmpdir(), 'orvalith-resume-'));
});
after(async () => {
  await site?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test('a run reloaded mid-way resumes where it was and its replay verifies', async () => {
  const { context, page, problems } = await openGame(site, {
    save: saveRecord({ forge: { health: 5, magnet: 5, growth: 5 }, runs: 5 }),
  });
  await page.click('#ui [data-act="play"]');
  await page.keyboard.down('d');
  await playFor(page, 2000);
  await page.keyboard.up('d');
  await playFor(page, 20000);
  const before = await hud(page);

  await page.reload();
  await page.locator('#ui .screen.menu').waitFor();
  const offer = await text(page, '#ui [data-act="resume-run"]');
  assert.match(offer, new RegExp(`^Resume run\\s+Kael · 0:2\\d · Level ${before.level.replace('Lv ', '')}$`));

  await page.click('#ui [data-act="resume-run"]');
  await page.clock.runFor(100);
  await page.locator('#ui [data-act="resume"]').waitFor();  // paused, the pause dialog open
  const after = await hud(page);
  assert.deepEqual({ timer: after.timer, kills: after.kills, level: after.level, gold: after.gold },
    { timer: before.timer, kills: before.kills, level: before.level, gold: before.gold });

  await page.click('#ui [data-act="resume"]');
  await playFor(page, 5000);
  await page.click('#pause-btn');
  await page.click('#ui [data-act="quit"]');
  await page.clock.runFor(1000);
  const fingerprint = await text(page, '#ui .results .fingerprint b');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#ui .results [data-act="export-replay"]'),
  ]);
  const file = path.join(dir, download.suggestedFilename());
  await download.saveAs(file);
  const summary = JSON.parse(execFileSync(SIM, ['--replay', file], { encoding: 'utf8' }).trim().split('\n').at(-1));
  assert.equal(summary.verified, true);
  assert.equal(summary.fingerprint, fingerprint);
  assert.ok(summary.t > 25, `the replay holds the whole run: ${summary.t} s`);

  await page.click('#ui [data-act="menu"]');
  assert.equal(await page.locator('#ui [data-act="resume-run"]').count(), 0, 'a banked run is not offered again');
  assert.deepEqual(problems, []);
  await context.close();
});
