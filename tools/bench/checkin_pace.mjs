// How far apart a board's clock and a daily run's own clock drift over a run
// played in real time: what the pace rule's tolerance
// (CHECK_IN_PACE_TOLERANCE_MS, board/checkin_witness.h) must allow on an
// honest device. Starts build/board/orvalith-board on a temporary SQLite
// file, serving dist/, plays the daily run in headless Chromium on the
// browser's own clock (moving, taking every level-up's first option), gives
// it up and sends it, then prints, for each check-in the board took, how much
// later than the fastest one it arrived (the board's stamp minus the run's
// own time, less the smallest such difference), their largest (the spread
// the rule compares with its tolerance), the board's answer and the
// machine's load. A benchmark: it fails only when something cannot run.
//
//   node tools/bench/checkin_pace.mjs [--seconds S] [--throttle N] [--latency MS]
//
// --throttle N slows the page's CPU N times (Chromium's emulation, a
// mid-range phone at 4); --latency MS adds that much delay to every request
// (Chromium's network emulation).
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../browser.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const BOARD = path.join(ROOT, 'build/board/orvalith-board');
const DIST = path.join(ROOT, 'dist');

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : Number(process.argv[at + 1]);
};
const seconds = option('--seconds', 60);
const throttle = option('--throttle', 1);
const latency = option('--latency', 0);
for (const needed of [BOARD, path.join(DIST, 'index.html')]) {
  if (!existsSync(needed)) throw new Error(`no ${needed}: build the board (cmake) and the page (scripts/build-web.sh)`);
}

const folder = mkdtempSync(path.join(tmpdir(), 'orvalith-pace-'));
const database = path.join(folder, 'board.sqlite');
const board = spawn(BOARD, ['--port', '0', '--db', `sqlite:${database}`, '--dist', DIST,
  '--secret-file', path.join(folder, 'secret')], { stdio: ['ignore', 'ignore', 'pipe'] });
const url = await new Promise((resolve, reject) => {
  let log = '';
  board.stderr.on('data', (chunk) => {
    log += chunk;
    const listening = /listening on (http:\/\/[\d.]+:\d+\/)/.exec(log);
    if (listening) resolve(listening[1]);
  });
  board.once('exit', (code) => reject(new Error(`orvalith-board ended (${code}): ${log}`)));
});

const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const cdp = await page.context().newCDPSession(page);
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  if (latency > 0) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency, downloadThroughput: -1, uploadThroughput: -1 });
  }
  await page.goto(url);
  await page.locator('#ui .screen.menu').waitFor();
  await page.click('#ui [data-act="daily"]');
  await page.keyboard.down('d');
  const levelUp = page.locator('#ui .levelup');
  const playedUntil = Date.now() + seconds * 1000;
  while (Date.now() < playedUntil && !(await page.locator('#ui .results').isVisible())) {
    if (await levelUp.isVisible()) await page.keyboard.press('1');
    await new Promise((done) => setTimeout(done, 200));
  }
  await page.keyboard.up('d');
  if (!(await page.locator('#ui .results').isVisible())) {
    while (await levelUp.isVisible()) await page.keyboard.press('1');
    await page.click('#pause-btn');
    await page.click('#ui [data-act="quit"]');
  }
  await page.locator('#ui .results').waitFor();
  await page.click('#ui [data-act="board-send"]');
  await page.fill('#ui input.name-field', 'Pace');
  const sent = page.waitForResponse((r) => r.url().endsWith('/runs') && r.request().method() === 'POST');
  await page.click('#ui [data-act="board-name-ok"]');
  const answer = await sent;

  const rows = execFileSync('sqlite3', [database, 'SELECT game_time, server_ms - recorded_ms FROM checkins ORDER BY frame'])
    .toString().trim().split('\n').map((line) => line.split('|').map(Number));
  const fastest = Math.min(...rows.map(([, d]) => d));
  console.log(`${seconds} s of play, CPU ${throttle}x, ${latency} ms added to requests, load ${loadavg()[0].toFixed(1)}`);
  console.log('check-in at (game s)   later than the fastest (ms)');
  for (const [time, d] of rows) console.log(`${time.toFixed(2).padStart(19)}   ${String(d - fastest).padStart(27)}`);
  console.log(`spread: ${Math.max(...rows.map(([, d]) => d)) - fastest} ms over ${rows.length} check-ins`);
  console.log(`the board's answer: ${answer.status()} ${await answer.text()}`);
} finally {
  await browser.close();
  board.kill('SIGTERM');
  rmSync(folder, { recursive: true, force: true });
}
