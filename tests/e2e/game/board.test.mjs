// The daily board from the game's page, against a real orvalith-board on a
// temporary SQLite file that also serves dist/, so the page and the board
// share one origin as in a web deployment. A daily run is played on the
// page's fast clock (so the board's wall-clock guard is lowered with its
// flag for tests), sent under a name, found on today's board and watched
// from there to its fingerprint; with the board gone the game says so,
// keeps the day's replay and sends it once the board is back.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { launchChromium } from '../../../tools/browser.mjs';
import { GAME_DIR, watchedPage } from '../harness.mjs';
import { playFor, runUntilVisible, storedSave, text } from './game.mjs';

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
// the database and secret in folder; resolves once it listens.
function startBoard(folder, port = 0) {
  const child = spawn(BOARD, [
    '--port', String(port), '--db', `sqlite:${path.join(folder, 'board.sqlite')}`, '--dist', GAME_DIR,
    '--secret-file', path.join(folder, 'secret'),
    // The page's clock runs far faster than the wall clock.
    '--no-witness',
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

test('with the board unreachable the game says so, keeps the replay and sends it once the board is back', async () => {
  const folder = mkdtempSync(path.join(dir, 'b-'));
  let board = await startBoard(folder);
  const { context, page, problems } = await openBoardGame(board.url);
  try {
    await board.stop();
    const fingerprint = await playDailyRun(page);
    await boardStatus(page, 'Today\'s board can\'t be reached right now. Your run is kept, so you can send it later.');
    const day = await page.evaluate(() => localStorage.getItem('orvalith.replay.days'));
    assert.ok(await page.evaluate((d) => localStorage.getItem(`orvalith.replay.daily.${d}`) !== null, day), day);
    // The game itself goes on as ever.
    await page.click('#ui [data-act="menu"]');
    await page.locator('#ui .screen.menu').waitFor();
    await page.click('#ui [data-act="board"]');
    await boardStatus(page, 'The board can\'t be reached right now.');
    // Only the board's own requests failed.
    assert.ok(problems.length > 0 && problems.every((p) => p.includes('ERR_CONNECTION_REFUSED')), problems.join('\n'));
    problems.length = 0;

    board = await startBoard(folder, board.port);
    await page.click('#ui [data-act="board-refresh"]');
    await page.click('#ui [data-act="board-send-kept"]');
    await page.fill('#ui input.name-field', 'Later');
    await page.keyboard.press('Enter');
    await boardStatus(page, 'Rank #1 on today\'s board');
    const mine = page.locator('#ui .board-row.mine');
    await mine.waitFor();
    assert.equal(await mine.locator('.who b').innerText(), 'Later');
    assert.equal(await mine.locator('[data-act="board-watch"]').getAttribute('data-arg'), fingerprint);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await board.stop();
  }
});
