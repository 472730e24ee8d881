// The daily board from the game's page, against a real orvalith-board on a
// temporary SQLite file that also serves dist/, so the page and the board
// share one origin as in a web deployment. A daily run is played on the
// page's fast clock (so the board is told not to witness runs, with its
// flag for tests), sent under a name, found on today's board and watched
// from there to its fingerprint. Then daily runs played in real time, as
// the board witnesses them: one ranks with its check-ins; one whose board
// went away for a stretch of the run ends unranked, saying why.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { launchChromium } from '../../../tools/browser.mjs';
import { GAME_DIR, watchedPage } from '../harness.mjs';
import { hud, playFor, runUntilVisible, storedSave, text, timerSeconds } from './game.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const BOARD = path.join(ROOT, 'build/board/orvalith-board');

let browser;
let dir;
before(async () => {
  for (const needed of [BOARD, path.join(GAME_DIR, 'index.html')]) {
    if (!existsSync(needed)) throw new Error(`no ${needed}: build the board (cmake) and the page (scripts/build-web.sh)`);
  }
  browser = await launchChromium();
  dir = mkdtempSync(path.join(tmpdir(), 'orvalith-board-e2e-'));
});
after(async () => {
  await browser?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// Starts orvalith-board on the loopback (any free port unless told) with
// the database and secret in folder; resolves once it listens. Unless told
// that the page plays in real time, the page's clock runs far faster than
// the wall clock, so the board cannot witness its runs.
function startBoard(folder, { port = 0, realTime = false } = {}) {
  const child = spawn(BOARD, [
    '--port', String(port), '--db', `sqlite:${path.join(folder, 'board.sqlite')}`, '--dist', GAME_DIR,
    '--secret-file', path.join(folder, 'secret'),
    ...(realTime ? [] : ['--no-witness']),
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  return new Promise((resolve, reject) => {
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const listening = /listening on (http:\/\/[\d.]+:(\d+)\/)/.exec(log);
      if (listening) {
        resolve({
          url: listening[1],
          port: Number(listening[2]),
          stop: () => new Promise((done) => {
            child.once('exit', done);
            child.kill('SIGTERM');
          }),
        });
      }
    });
    child.once('exit', (code) => reject(new Error(`orvalith-board ended (${code}): ${log}`)));
  });
}

// The game from the board's origin, on a fake clock set to now (the board
// takes runs of its own day only) and paused until the test runs it.
async function openBoardGame(url) {
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 640, height: 400 } });
  const { page, problems } = await watchedPage(context);
  const now = Date.now();
  await page.clock.install({ time: now });
  await page.clock.pauseAt(now + 1000);
  await page.goto(url);
  await page.locator('#ui .screen.menu').waitFor();
  await page.clock.runFor(100);
  return { context, page, problems };
}

// Plays the daily run for a while and gives it up: the results show.
async function playDailyRun(page) {
  await page.click('#ui [data-act="daily"]');
  await page.keyboard.down('d');
  await playFor(page, 15_000);
  await page.keyboard.up('d');
  await page.click('#pause-btn');
  await page.click('#ui [data-act="quit"]');
  await runUntilVisible(page, '#ui .results', { limitMs: 2000 });
  return text(page, '#ui .results .fingerprint b');
}

const boardStatus = (page, shown) => page.locator('#ui .board-status', { hasText: shown }).waitFor();

test('a daily run is sent under a name, shown on today\'s board and watched from it to its fingerprint', async () => {
  const board = await startBoard(mkdtempSync(path.join(dir, 'a-')));
  const { context, page, problems } = await openBoardGame(board.url);
  try {
    const ticket = page.waitForResponse((r) => r.url().endsWith('/api/daily/ticket'));
    const fingerprint = await playDailyRun(page);
    assert.equal((await ticket).status(), 200);
    const player = await page.evaluate(() => localStorage.getItem('orvalith.player'));
    assert.match(player, /^[0-9a-f]{32}$/);

    await page.click('#ui [data-act="board-send"]');
    await page.fill('#ui input.name-field', 'Tester');
    const sent = page.waitForResponse((r) => r.url().endsWith('/runs') && r.request().method() === 'POST');
    await page.click('#ui [data-act="board-name-ok"]');
    const answer = await sent;
    assert.equal(answer.status(), 201, await answer.text());
    assert.equal(answer.request().headers()['x-orvalith-player'], player);
    await boardStatus(page, 'Rank #1 on today\'s board');
    assert.equal((await storedSave(page)).settings.boardName, 'Tester');

    await page.click('#ui .board-send [data-act="board"]');
    const mine = page.locator('#ui .board-row.mine');
    await mine.waitFor();
    assert.equal(await mine.locator('.who b').innerText(), 'Tester');
    assert.equal(await mine.locator('.rank').innerText(), '#1');
    assert.match(await text(page, '#ui .board-screen .sub'), /^Daily run of \d{4}-\d{2}-\d{2} · \w+$/);

    // The keyboard reaches Watch as it reaches every button; its first key
    // shows the ring where the focus is.
    const focused = () => page.locator('#ui .focus').getAttribute('data-act');
    await page.keyboard.press('Tab');
    for (let presses = 0; presses < 4 && (await focused()) !== 'board-watch'; presses++) {
      await page.keyboard.press('Tab');
    }
    assert.equal(await focused(), 'board-watch');
    await page.keyboard.press('Enter');
    await page.locator('#ui .replay-bar').waitFor();
    await page.keyboard.press('4');
    await runUntilVisible(page, '#ui .replay-end', { limitMs: 60_000 });
    assert.equal(await text(page, '#ui .replay-end .fingerprint b'), fingerprint);
    assert.equal(await text(page, '#ui .replay-end p.small'), 'It matches the run as it was played.');
    await page.click('#ui .replay-end [data-act="replay-leave"]');
    await page.locator('#ui .board-row.mine').waitFor();
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await board.stop();
  }
});

// The game from the board's origin on the browser's own clock, as a
// player plays it.
async function openRealTimeGame(url) {
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 640, height: 400 } });
  const { page, problems } = await watchedPage(context);
  await page.goto(url);
  await page.locator('#ui .screen.menu').waitFor();
  return { context, page, problems };
}

// Plays the run in real time, moving right and taking the first option of
// every level-up, until seconds have gone by on the HUD's timer (which
// counts down to the Warlord at 10:00); leaves no level-up open. Bounded by a real time far beyond what a loaded machine needs.
async function playInRealTime(page, seconds) {
  const levelUp = page.locator('#ui .levelup');
  const limit = Date.now() + 4000 * seconds + 20_000;
  await page.keyboard.down('d');
  while (600 - timerSeconds((await hud(page)).timer) < seconds) {
    assert.ok(Date.now() < limit, `the run's timer did not reach ${seconds} s`);
    if (await levelUp.isVisible()) await page.keyboard.press('1');
    await new Promise((done) => setTimeout(done, 100));
  }
  await page.keyboard.up('d');
  while (await levelUp.isVisible()) await page.keyboard.press('1');
}

// Gives the run up, sends it from its results under name and returns the
// board's answer.
async function giveUpAndSend(page, name) {
  await page.click('#pause-btn');
  await page.click('#ui [data-act="quit"]');
  await page.locator('#ui .results').waitFor();
  await page.click('#ui [data-act="board-send"]');
  await page.fill('#ui input.name-field', name);
  const sent = page.waitForResponse((r) => r.url().endsWith('/runs') && r.request().method() === 'POST');
  await page.click('#ui [data-act="board-name-ok"]');
  return sent;
}

test('a daily run played in real time checks in with the board as it is played and is ranked', async () => {
  const board = await startBoard(mkdtempSync(path.join(dir, 'w-')), { realTime: true });
  const { context, page, problems } = await openRealTimeGame(board.url);
  try {
    const checkIns = [];
    page.on('response', (r) => {
      if (r.url().endsWith('/api/daily/checkin')) checkIns.push(r.status());
    });
    await page.click('#ui [data-act="daily"]');
    await playInRealTime(page, 11);
    const answer = await giveUpAndSend(page, 'Watched');
    assert.equal(answer.status(), 201, await answer.text());
    await boardStatus(page, 'Rank #1 on today\'s board');
    // Every five seconds of play, and the end.
    assert.deepEqual(checkIns, [200, 200, 200]);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await board.stop();
  }
});

test('a daily run whose board went away for a stretch of it ends unranked, and its results say why', async () => {
  const folder = mkdtempSync(path.join(dir, 'u-'));
  let board = await startBoard(folder, { realTime: true });
  const { context, page, problems } = await openRealTimeGame(board.url);
  try {
    const firstCheckIn = page.waitForResponse((r) => r.url().endsWith('/api/daily/checkin'));
    await page.click('#ui [data-act="daily"]');
    assert.equal((await firstCheckIn).status(), 200);
    await board.stop();
    await playInRealTime(page, 21);
    board = await startBoard(folder, { port: board.port, realTime: true });
    const answer = await giveUpAndSend(page, 'Unseen');
    assert.equal(answer.status(), 422, await answer.text());
    await boardStatus(page, 'The board did not take this run: the board could not watch it being played from 0:05 to');
    assert.equal(await page.locator('#ui .results [data-act="board-send"]').count(), 0, 'sending it again would not help');
    // The run stays the player's: its replay is kept and can be exported.
    await page.locator('#ui .results [data-act="export-replay"]').waitFor();
    // Only the check-ins made while the board was away failed, and the
    // browser notes the refusal.
    const refused = (p) => p.includes('ERR_CONNECTION_REFUSED') || p.includes('status of 422');
    assert.ok(problems.length > 0 && problems.every(refused), problems.join('\n'));
  } finally {
    await context.close();
    await board.stop();
  }
});
