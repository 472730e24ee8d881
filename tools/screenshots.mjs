#!/usr/bin/env node
// Saves pictures of what the game shows, at 1280 x 800, for anyone who wants
// to look without playing: the main menu, the first level-up choice and a
// run in progress. It builds nothing: it serves an already built page folder
// (dist/ unless told) and drives Debian's Chromium. Time is Playwright's
// fake clock, so half a minute of play takes about as long to replay on any
// machine and the pictures do not depend on how busy it is.
//
// Usage: node tools/screenshots.mjs [output folder] [--dist folder] [--seconds N]
//   output folder: where menu.png, levelup.png and run.png go (screenshots/)
//   --seconds: how long the run lasts before run.png is taken (30)
import { existsSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { launchChromium } from './browser.mjs';
import { startServer } from './serve.mjs';

function parseArgs(args) {
  const options = { out: 'screenshots', dist: 'dist', seconds: 30 };
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--dist') options.dist = args[++i];
    else if (args[i] === '--seconds') options.seconds = Number(args[++i]);
    else if (args[i].startsWith('--')) throw new Error(`unknown option ${args[i]}`);
    else options.out = args[i];
  }
  if (!(options.seconds >= 0)) throw new Error('--seconds needs a number of seconds');
  return options;
}

async function main() {
  const { out, dist, seconds } = parseArgs(process.argv.slice(2));
  if (!existsSync(path.join(dist, 'index.html'))) {
    throw new Error(`no page in ${dist}/: build it first with scripts/build-web.sh`);
  }
  await mkdir(out, { recursive: true });
  const site = await startServer({ root: dist, port: 0 });
  const browser = await launchChromium();
  const saved = [];
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') console.error(`page: ${m.text()}`); });
    page.on('pageerror', (e) => console.error(`page: ${e.message}`));
    const shoot = async (name) => {
      const file = path.join(out, name);
      await page.screenshot({ path: file });
      saved.push(file);
    };

    // Paused from the start: frames are drawn only as the clock is run.
    const now = Date.now();
    await page.clock.install({ time: now });
    await page.clock.pauseAt(now + 1000);
    await page.goto(site.url);
    await page.locator('#ui .screen.menu').waitFor();
    await page.clock.runFor(1500);
    await shoot('menu.png');

    // A run in which the hero takes a short step every few seconds, round a
    // small square, so the horde closes in around it, and takes the first
    // option of every level-up.
    await page.click('#ui [data-act="play"]');
    const levelUp = page.locator('#ui .levelup');
    const walk = ['d', 's', 'a', 'w'];
    for (let second = 0; second < seconds; second++) {
      const key = second % 3 === 0 ? walk[(second / 3) % walk.length] : null;
      if (key) await page.keyboard.down(key);
      await page.clock.runFor(1000);
      if (key) await page.keyboard.up(key);
      while (await levelUp.isVisible()) {
        if (!saved.some((f) => f.endsWith('levelup.png'))) await shoot('levelup.png');
        await page.keyboard.press('1');
        await page.clock.runFor(50);
      }
    }
    await page.clock.runFor(100);
    await shoot('run.png');
    await context.close();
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
