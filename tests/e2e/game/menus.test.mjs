// The menus that change the save record (a Forge purchase, a hero unlock and
// selection, a settings toggle, the two-tap reset) on the game's page, each
// checked on screen, in storage and again after a reload.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openGame, reloadGame, saveRecord, startGameBrowser, storedSave, text } from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

const ALL_ON = { sound: true, music: true, shake: true, numbers: true };

const goldPill = (page) => text(page, '#ui .topbar .pill.gold');

async function forgeCard(page, id) {
  const card = page.locator('#ui .forge-card').filter({ has: page.locator(`[data-act="buy"][data-arg="${id}"]`) });
  return {
    pips: await card.locator('.pips i.on').count(),
    button: await card.locator('button').innerText(),
    disabled: await card.locator('button').isDisabled(),
    ghost: await card.locator('button.ghost').count() === 1,
  };
}

// Each hero card's name, whether it is the selected one, and its button.
function heroCards(page) {
  return page.locator('#ui .hero-card').evaluateAll((cards) => cards.map((c) => {
    const b = c.querySelector('button');
    return [c.querySelector('h3').firstChild.textContent.trim(), c.classList.contains('sel'),
      b.textContent.trim(), b.disabled];
  }));
}

// The settings toggles of the run's four switches, by key: on or off.
function toggles(page) {
  return page.locator('#ui [data-act="toggle"]').evaluateAll((ts) => Object.fromEntries(
    ts.filter((t) => !['flashes', 'focus-pause'].includes(t.dataset.arg))
      .map((t) => [t.dataset.arg, t.classList.contains('on')])));
}

test('Forge, heroes and settings change the record, which a reload keeps; the two-tap reset erases it', async () => {
  // A member the game does not know must ride along, even through a reset.
  // Second Wind (one level) is already bought.
  const { context, page, problems } = await openGame(site, {
    save: saveRecord({ gold: 1000, forge: { revive: 1 }, note: 'kept' }),
  });
  assert.equal(await goldPill(page), '1,000');

  // The Forge: one level of Tempered Steel for 50 gold.
  await page.click('#ui [data-act="forge"]');
  assert.equal(await text(page, '#ui h2'), 'The Forge');
  assert.deepEqual(await forgeCard(page, 'power'), { pips: 0, button: '50', disabled: false, ghost: false });
  await page.click('#ui [data-act="buy"][data-arg="power"]');
  assert.equal(await goldPill(page), '950');
  assert.deepEqual(await forgeCard(page, 'power'), { pips: 1, button: '110', disabled: false, ghost: false });
  assert.deepEqual(await forgeCard(page, 'revive'), { pips: 1, button: 'Maxed', disabled: true, ghost: true });

  // Heroes: unlocking Lyra (300) selects her; going back to Kael and then to
  // her again costs nothing.
  await page.click('#ui [data-act="menu"]');
  await page.click('#ui [data-act="heroes"]');
  assert.deepEqual(await heroCards(page), [
    ['Kael', true, 'Selected', true],
    ['Lyra', false, 'Unlock 300', false],
    ['Orin', false, 'Unlock 600', false],
    ['Brann', false, 'Unlock 1000', true],  // 950 gold is not enough
  ]);
  await page.click('#ui [data-act="hero"][data-arg="lyra"]');
  await page.click('#ui [data-act="hero"][data-arg="kael"]');
  await page.click('#ui [data-act="hero"][data-arg="lyra"]');
  assert.equal(await goldPill(page), '650');
  const heroesAfter = [
    ['Kael', false, 'Select', false],
    ['Lyra', true, 'Selected', true],
    ['Orin', false, 'Unlock 600', false],
    ['Brann', false, 'Unlock 1000', true],
  ];
  assert.deepEqual(await heroCards(page), heroesAfter);

  // Settings: music off.
  await page.click('#ui [data-act="menu"]');
  await page.click('#ui [data-act="settings"]');
  await page.click('#ui [data-act="toggle"][data-arg="music"]');
  assert.deepEqual(await toggles(page), { ...ALL_ON, music: false });

  assert.deepEqual(await storedSave(page), saveRecord({
    gold: 650, forge: { revive: 1, power: 1 }, heroes: ['kael', 'lyra'], hero: 'lyra', note: 'kept',
    settings: { ...saveRecord().settings, music: false },
  }));

  await reloadGame(page);
  assert.equal(await goldPill(page), '650');
  assert.equal(await text(page, '#ui .hero-name'), 'Lyra the Ranger');
  await page.click('#ui [data-act="forge"]');
  assert.deepEqual(await forgeCard(page, 'power'), { pips: 1, button: '110', disabled: false, ghost: false });
  await page.click('#ui [data-act="menu"]');
  await page.click('#ui [data-act="heroes"]');
  assert.deepEqual(await heroCards(page), heroesAfter);
  await page.click('#ui [data-act="menu"]');
  await page.click('#ui [data-act="settings"]');
  assert.deepEqual(await toggles(page), { ...ALL_ON, music: false });

  // Reset: the first tap only asks again; a toggle in between disarms it.
  const reset = page.locator('#ui [data-act="reset"]');
  assert.equal(await reset.innerText(), 'Reset progress');
  await reset.click();
  assert.equal(await reset.innerText(), 'Tap again to erase gold, forge and heroes');
  await page.click('#ui [data-act="toggle"][data-arg="shake"]');
  assert.equal(await reset.innerText(), 'Reset progress');
  assert.deepEqual(await toggles(page), { ...ALL_ON, music: false, shake: false });
  await reset.click();
  assert.equal((await storedSave(page)).gold, 650, 'one tap erases nothing');
  await reset.click();

  assert.ok(await page.locator('#ui .screen.menu').isVisible());
  assert.equal(await goldPill(page), '0');
  assert.equal(await text(page, '#ui .hero-name'), 'Kael the Blade-smith');
  const erased = saveRecord({ note: 'kept' });
  assert.deepEqual(await storedSave(page), erased);

  await reloadGame(page);
  assert.equal(await goldPill(page), '0');
  assert.equal(await text(page, '#ui .hero-name'), 'Kael the Blade-smith');
  await page.click('#ui [data-act="forge"]');
  assert.deepEqual(await forgeCard(page, 'power'), { pips: 0, button: '50', disabled: true, ghost: false });
  assert.deepEqual(await forgeCard(page, 'revive'), { pips: 0, button: '900', disabled: true, ghost: false });
  await page.click('#ui [data-act="menu"]');
  await page.click('#ui [data-act="settings"]');
  assert.deepEqual(await toggles(page), ALL_ON);
  assert.deepEqual(await storedSave(page), erased);

  assert.deepEqual(problems, []);
  await context.close();
});

test('a new screen opens at its top, even after the last one was scrolled down', async () => {
  const { context, page, problems } = await openGame(site, { viewport: { width: 360, height: 420 } });
  await page.click('#ui [data-act="forge"]');
  // Scrolled the way a swipe does it: the scroll event has arrived before
  // the next tap.
  const scrolled = await page.evaluate(() => new Promise((resolve) => {
    const ui = document.getElementById('ui');
    ui.addEventListener('scroll', () => resolve(ui.scrollTop), { once: true });
    ui.scrollTop = ui.scrollHeight;
  }));
  assert.ok(scrolled > 0, 'the Forge is taller than this window');
  await page.click('#ui [data-act="menu"]');
  assert.equal(await page.evaluate(() => document.getElementById('ui').scrollTop), 0);
  // This click scrolls the menu to bring the button into view first, in the
  // same frame: the next screen must still open at its top.
  await page.click('#ui [data-act="heroes"]');
  assert.equal(await page.evaluate(() => document.getElementById('ui').scrollTop), 0);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a hostile save keeps everything the game can read, and what it stores next is in range', async () => {
  // The browser's JSON writer escapes a lone surrogate as "\ud800"; the
  // record must not be thrown away over it.
  const { context, page, problems } = await openGame(site, {
    save: saveRecord({
      gold: 500, forge: { growth: 1e308, power: -5 }, best: { time: 1e308, kills: -3, level: 2 }, note: 'a\ud800b',
    }),
  });
  assert.equal(await goldPill(page), '500');
  await page.click('#ui [data-act="forge"]');
  assert.equal((await forgeCard(page, 'growth')).pips, 5);
  assert.equal((await forgeCard(page, 'power')).pips, 0);

  await page.click('#ui [data-act="menu"]');
  await page.click('#ui [data-act="settings"]');
  await page.click('#ui [data-act="toggle"][data-arg="music"]');
  assert.deepEqual(await storedSave(page), saveRecord({
    gold: 500,
    forge: { growth: 5, power: 0 },
    best: { time: 600, kills: 0, level: 2 },
    settings: { ...saveRecord().settings, music: false },
    note: 'a\ufffdb',
  }));
  assert.deepEqual(problems, []);
  await context.close();
});
