#!/usr/bin/env node
// Saves pictures of every screen and dialog the game shows, for anyone who
// wants to look without playing, at a desktop window's size (1280 x 800)
// and a phone's (390 x 844, touch, no hover). It builds nothing: it serves
// an already built page folder (dist/ unless told) and drives Debian's
// Chromium. Time is Playwright's fake clock, so half a minute of play takes
// about as long to replay on any machine and the pictures do not depend on
// how busy it is.
//
// Usage: node tools/screenshots.mjs [output folder] [--dist folder] [--seconds N] [--size WxH]
//   output folder: where the pictures go (screenshots/), each named
//                  {picture}-{W}x{H}.png
//   --seconds: how long the run lasts before the run picture is taken (30)
//   --size: only this window size (repeatable); both sizes above if none
//
// Pictures, in the order taken: menu, forge, heroes, shop, how, settings,
// reset-armed (the reset button after its first tap), levelup (the first
// level-up of a run), run (the HUD), pause, pause-settings, results (a run
// given up), daily-run (a daily run with its hero toast), daily-results.
// The player has a little progress (gold, Forge levels, a second hero,
// bests), so the screens show both owned and locked, affordable and not.
import { existsSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { launchChromium } from './browser.mjs';
import { startServer } from './serve.mjs';

const SIZES = ['1280x800', '390x844'];

const SAVE = {
  v: 1,
  gold: 650,
  forge: { power: 2, health: 1, revive: 1 },
  heroes: ['kael', 'lyra'],
  hero: 'kael',
  best: { time: 312, kills: 1234, level: 14 },
  daily: { key: '', best: 0 },
  runs: 5,
  wins: 1,
  settings: { sound: true, music: true, shake: true, numbers: true },
};

function parseArgs(args) {
  const options = { out: 'screenshots', dist: 'dist', seconds: 30, sizes: [] };
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--dist') options.dist = args[++i];
    else if (args[i] === '--seconds') options.seconds = Number(args[++i]);
    else if (args[i] === '--size') options.sizes.push(args[++i]);
    else if (args[i].startsWith('--')) throw new Error(`unknown option ${args[i]}`);
    else options.out = args[i];
  }
  if (!(options.seconds >= 0)) throw new Error('--seconds needs a number of seconds');
  if (options.sizes.length === 0) options.sizes = SIZES;
  for (const size of options.sizes) {
    if (!/^\d+x\d+$/.test(size ?? '')) throw new Error(`--size needs WIDTHxHEIGHT, not ${size}`);
  }
  return options;
}

// One window size: every picture, in one browser context.
async function shootAll(browser, url, size, { out, seconds }) {
  const [width, height] = size.split('x').map(Number);
  const phone = width < 700;
  const context = await browser.newContext({
    viewport: { width, height }, locale: 'en-US', hasTouch: phone, isMobile: phone,
  });
  const saved = [];
  try {
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') console.error(`page: ${m.text()}`); });
    page.on('pageerror', (e) => console.error(`page: ${e.message}`));
    await page.addInitScript((save) => {
      if (localStorage.getItem('orvalith.save.v1') === null) localStorage.setItem('orvalith.save.v1', save);
    }, JSON.stringify(SAVE));
    const shoot = async (name) => {
      const file = path.join(out, `${name}-${size}.png`);
      await page.screenshot({ path: file });
      saved.push(file);
    };
    const act = async (action, ms = 50) => {
      await page.click(`#ui [data-act="${action}"]`);
      await page.clock.runFor(ms);
    };

    // Paused from the start: frames are drawn only as the clock is run.
    const now = Date.now();
    await page.clock.install({ time: now });
    await page.clock.pauseAt(now + 1000);
    await page.goto(url);
    await page.locator('#ui .screen.menu').waitFor();
    await page.evaluate(() => document.fonts.ready);
    await page.clock.runFor(1500);
    await shoot('menu');

    for (const screen of ['forge', 'heroes', 'shop', 'how']) {
      await act(screen);
      await shoot(screen);
      await act('menu');
    }
    await act('settings');
    await shoot('settings');
    await act('reset');
    await shoot('reset-armed');
    await act('menu');

    // A run in which the hero takes a short step every few seconds, round a
    // small square, so the horde closes in around it, and takes the first
    // option of every level-up.
    await act('play');
    const levelUp = page.locator('#ui .levelup');
    const walk = ['d', 's', 'a', 'w'];
    let levelUpShot = false;
    for (let second = 0; second < seconds || !levelUpShot; second++) {
      const key = second % 3 === 0 ? walk[(second / 3) % walk.length] : null;
      if (key) await page.keyboard.down(key);
      await page.clock.runFor(1000);
      if (key) await page.keyboard.up(key);
      while (await levelUp.isVisible()) {
        if (!levelUpShot) {
          await page.clock.runFor(400);  // past the pop animation
          await shoot('levelup');
          levelUpShot = true;
        }
        await page.keyboard.press('1');
        await page.clock.runFor(50);
      }
    }
    await page.clock.runFor(100);
    await shoot('run');
    await page.keyboard.press('Escape');
    await page.clock.runFor(50);
    await shoot('pause');
    await act('pause-settings');
    await shoot('pause-settings');
    await act('back-pause');
    await act('quit', 1500);
    await shoot('results');

    await act('menu');
    await act('daily', 2800);  // the daily hero toast comes 2.2 s after the start
    await shoot('daily-run');
    await page.keyboard.press('Escape');
    await act('quit', 1500);
    await shoot('daily-results');
  } finally {
    await context.close();
  }
  return saved;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  if (!existsSync(path.join(options.dist, 'index.html'))) {
    throw new Error(`no page in ${options.dist}/: build it first with scripts/build-web.sh`);
  }
  await mkdir(options.out, { recursive: true });
  const site = await startServer({ root: options.dist, port: 0 });
  const browser = await launchChromium();
  const saved = [];
  try {
    for (const size of options.sizes) saved.push(...await shootAll(browser, site.url, size, options));
  } finally {
    await browser.close();
    await site.close();
  }
  for (const file of saved) console.log(`screenshots: ${file}`);
}

main().catch((e) => {
  console.error(`screenshots: ${e.message}`);
  process.exit(1);
});
