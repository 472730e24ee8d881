// The interface as keyboard, pad, mouse and touch players meet it: a dialog
// drawn by the replay viewer answers the keys like every other, the focus
// ring shows only once a key is used, a focused level-up offer shows its
// gold border and no ring, the arrows follow the layout of a grid, the
// replay bar keeps one row on a phone, and the main menu fits the window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openGame, runUntilVisible, saveRecord, startGameBrowser, text, until } from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

const GOLD = 'rgb(243, 200, 107)';
const LINE = 'rgb(51, 64, 94)';

// The one action carrying the ring, as "act" or "act:arg"; "none" when no
// action carries it.
function ring(page) {
  return page.evaluate(() => {
    const marked = document.querySelectorAll('#ui .focus');
    if (marked.length > 1) return `${marked.length} marked`;
    if (marked.length === 0) return 'none';
    const { act, arg } = marked[0].dataset;
    return arg === undefined ? act : `${act}:${arg}`;
  });
}

async function keys(page, ...list) {
  for (const key of list) await page.keyboard.press(key);
}

// The Fredoka faces change every text's size: wait for them before measuring.
const fontsLoaded = (page) => until(page, (s) => s === 'loaded', 'the fonts', () => document.fonts.status);

test('a file refused from "Import replay" is answered by the keys: Tab and Enter press OK, Escape leaves', async () => {
  const { context, page, problems } = await openGame(site);
  for (const answer of [['Tab', 'Enter'], ['Escape']]) {
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.click('#ui [data-act="import-replay"]'),
    ]);
    await chooser.setFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a replay') });
    await page.locator('#ui .replay-refused').waitFor();
    assert.equal(await text(page, '#ui .replay-refused p:first-of-type'), 'This file is not an orvalith replay.');
    assert.equal(await ring(page), 'none', 'opened by a click');
    await keys(page, answer[0]);
    if (answer[0] === 'Tab') assert.equal(await ring(page), 'replay-leave', 'the first key shows the ring on OK');
    await keys(page, ...answer.slice(1));
    await page.locator('#ui .screen.menu').waitFor();
    assert.equal(await page.locator('#ui h2').count(), 0, `after ${answer.join(', ')}: the menu, no screen behind it`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('the ring shows from a key until the pointer is used; a focused offer has the gold border and no ring', async () => {
  // Forge levels that bring the first level-up soon, in a small window.
  const { context, page, problems } = await openGame(site, {
    save: saveRecord({ forge: { power: 4, magnet: 5, growth: 5 } }),
    viewport: { width: 400, height: 300 },
  });
  assert.equal(await ring(page), 'none', 'the menu opens without a ring');
  await keys(page, 'ArrowDown');
  assert.equal(await ring(page), 'play', 'the first key only shows where the focus is');
  assert.deepEqual(await page.locator('#ui .focus').evaluate((el) => {
    const s = getComputedStyle(el);
    return [s.outlineStyle, s.outlineColor];
  }), ['solid', GOLD]);
  await page.mouse.click(200, 4);  // a press on no action
  assert.equal(await ring(page), 'none', 'a pointer press hides it');

  await page.click('#ui [data-act="play"]');
  await page.mouse.move(1, 1);  // off every offer to come, which hovering would light
  await runUntilVisible(page, '#ui .levelup', { limitMs: 60_000 });
  assert.equal(await ring(page), 'none', 'a pointer player\'s level-up recommends no offer');
  const offer = (i) => page.locator(`#ui .opt[data-arg="${i}"]`).evaluate((el) => {
    const s = getComputedStyle(el);
    return { outline: s.outlineStyle, border: s.borderTopColor };
  });
  assert.deepEqual(await offer(0), { outline: 'none', border: LINE });

  await keys(page, 'ArrowDown', 'ArrowDown');
  assert.equal(await ring(page), 'choose:1');
  await until(page, (s) => s.border === GOLD, 'the focused offer\'s border', (el) => {
    const s = getComputedStyle(document.querySelector(el));
    return { outline: s.outlineStyle, border: s.borderTopColor };
  }, '#ui .opt[data-arg="1"]');
  assert.deepEqual(await offer(1), { outline: 'none', border: GOLD });
  assert.deepEqual(problems, []);
  await context.close();
});

test('in the main menu\'s grid the arrows move to the nearest action that way; Tab keeps the reading order', async () => {
  const { context, page, problems } = await openGame(site, { viewport: { width: 1280, height: 800 } });
  await keys(page, 'Tab');
  assert.equal(await ring(page), 'play');
  for (const [key, to] of [['ArrowDown', 'daily'], ['ArrowDown', 'forge'], ['ArrowDown', 'shop'],
    ['ArrowRight', 'how'], ['ArrowUp', 'heroes'], ['ArrowLeft', 'forge'], ['ArrowLeft', 'forge'],
    ['Tab', 'heroes'], ['Tab', 'shop'], ['Shift+Tab', 'heroes']]) {
    await keys(page, key);
    assert.equal(await ring(page), to, key);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('the main menu fits 1280 x 800 and a 390 x 844 phone without scrolling, also offering a run to resume', async () => {
  // What the menu shows of a run kept unfinished by a reload.
  const unfinished = JSON.stringify({ owner: 'another page', hero: 'kael', t: 125, level: 7, kills: 300, replay: '' });
  for (const [width, height, touch, resuming] of [[1280, 800, false, false], [390, 844, true, false],
    [1280, 800, false, true], [390, 844, true, true]]) {
    const context = await site.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
    const page = await context.newPage();
    if (resuming) await page.addInitScript((item) => localStorage.setItem('orvalith.run.unfinished', item), unfinished);
    await page.goto(site.url);
    await page.locator('#ui .screen.menu').waitFor();
    assert.equal(await page.locator('#ui [data-act="resume-run"]').count(), resuming ? 1 : 0);
    await fontsLoaded(page);
    const sizes = await page.evaluate(() => {
      const ui = document.getElementById('ui');
      return { content: ui.scrollHeight, window: ui.clientHeight, page: document.scrollingElement.scrollHeight };
    });
    assert.deepEqual(sizes, { content: height, window: height, page: height }, `${width} x ${height} ${resuming}`);
    await context.close();
  }
});

test('on a 390 px phone the replay bar keeps its buttons on one row inside the window', async () => {
  const { context, page, problems } = await openGame(site, { viewport: { width: 390, height: 844 } });
  await page.click('#ui [data-act="play"]');
  await page.clock.runFor(1000);
  await page.click('#pause-btn');
  await page.click('#ui [data-act="quit"]');
  await runUntilVisible(page, '#ui .results', { limitMs: 3000, stepMs: 300 });
  await page.click('#ui .results [data-act="watch"]');
  await page.locator('#ui .replay-bar').waitFor();
  await fontsLoaded(page);
  const bar = await page.evaluate(() => {
    const box = document.querySelector('#ui .replay-bar').getBoundingClientRect();
    const rows = new Set([...document.querySelectorAll('#ui .replay-bar .btn')]
      .map((b) => Math.round(b.getBoundingClientRect().top)));
    return { left: box.left >= 0, right: box.right <= window.innerWidth, rows: rows.size, height: box.height };
  });
  assert.deepEqual({ ...bar, height: bar.height < 70 }, { left: true, right: true, rows: 1, height: true });
  assert.deepEqual(problems, []);
  await context.close();
});
