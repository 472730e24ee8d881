// Progress that is never lost, in the browser: two tabs of one browser
// writing the same record, a stored save that cannot be read, and progress
// moved to another browser through an exported file.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { SAVE_KEY, openGame, openGamePage, saveRecord, startGameBrowser, storedSave, text } from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

const gold = async (page) => Number((await text(page, '#ui .pill.gold span')).replace(/,/g, ''));

test('a purchase in one tab survives a run banked in the other, and is never refunded', async () => {
  const { context, page: a, problems: problemsA } = await openGame(site, { save: saveRecord({ gold: 1000 }) });
  const { page: b, problems: problemsB } = await openGamePage(context, site);

  await b.click('#ui [data-act="play"]');
  await b.clock.runFor(3000);

  await a.click('#ui [data-act="forge"]');
  await a.click('#ui [data-act="buy"][data-arg="power"]');
  assert.deepEqual({ gold: (await storedSave(a)).gold, forge: (await storedSave(a)).forge }, { gold: 950, forge: { power: 1 } });

  await b.keyboard.press('Escape');
  await b.click('#ui [data-act="quit"]');
  await b.clock.runFor(1500);
  await b.locator('#ui .results').waitFor();
  const banked = await storedSave(b);
  assert.equal(banked.forge.power, 1, 'the purchase is kept');
  assert.ok(banked.gold >= 950, `the price stays paid: ${banked.gold}`);
  assert.equal(banked.runs, 1);

  // The first tab's Forge shows the banked gold without a reload.
  await a.waitForFunction((g) => document.querySelector('#ui .pill.gold span')?.textContent.replace(/,/g, '') === String(g),
    banked.gold);
  assert.equal(await gold(a), banked.gold);
  assert.deepEqual([...problemsA, ...problemsB], []);
  await context.close();
});

test('a save that cannot be read is kept, told once and exported', async () => {
  const broken = '{"gold":5000,"heroes":["kael","lyra"],}';
  const { context, page, problems } = await openGame(site);
  await page.evaluate(([key, text]) => localStorage.setItem(key, text), [SAVE_KEY, broken]);
  await page.reload();
  await page.locator('#ui .save-unreadable').waitFor();
  assert.match(await text(page, '#ui .save-unreadable h2'), /Saved progress could not be read/);

  const download = page.waitForEvent('download');
  await page.click('#ui .save-unreadable [data-act="export-save"]');
  const file = JSON.parse(readFileSync(await (await download).path(), 'utf8'));
  assert.equal(file.kind, 'orvalith-progress');
  assert.equal(file.unreadable, broken);
  assert.equal((await download).suggestedFilename(), 'orvalith-progress-2030-01-02.json');

  await page.keyboard.press('Escape');
  await page.locator('#ui .screen.menu').waitFor();
  await page.click('#ui [data-act="settings"]');
  await page.click('#ui [data-act="toggle"][data-arg="shake"]');
  assert.equal(await page.evaluate(() => localStorage.getItem('orvalith.save.v1.unreadable')), broken);
  assert.equal((await storedSave(page)).settings.shake, false);

  await page.reload();
  await page.locator('#ui .screen.menu').waitFor();
  assert.equal(await page.locator('#ui .save-unreadable').count(), 0, 'told once');
  assert.deepEqual(problems, []);
  await context.close();
});

test('progress exported in one browser imports in another after a confirmation', async () => {
  const mine = saveRecord({ gold: 3210, forge: { power: 2 }, heroes: ['kael', 'orin'], hero: 'orin', runs: 7 });
  const from = await openGame(site, { save: mine });
  await from.page.click('#ui [data-act="settings"]');
  const download = from.page.waitForEvent('download');
  await from.page.click('#ui [data-act="export-save"]');
  const path = await (await download).path();

  const to = await openGame(site, { save: saveRecord({ gold: 15 }) });
  await to.page.click('#ui [data-act="settings"]');
  const chooser = to.page.waitForEvent('filechooser');
  await to.page.click('#ui [data-act="import-save"]');
  await (await chooser).setFiles(path);
  await to.page.locator('#ui .import-confirm').waitFor();
  assert.match(await text(to.page, '#ui .import-confirm p'), /Your 15 gold.*the file's 3,210 gold, 2 Forge levels and 2 heroes/);
  assert.equal((await storedSave(to.page)).gold, 15, 'nothing changes before the confirmation');
  await to.page.click('#ui [data-act="import-confirm"]');
  assert.deepEqual(await storedSave(to.page), await storedSave(from.page));
  assert.deepEqual([...from.problems, ...to.problems], []);
  await from.context.close();
  await to.context.close();
});
