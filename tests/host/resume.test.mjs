// A run survives a crash of the desktop program: started from the menu in a
// real window under a private Xvfb display, played for some seconds, the
// program killed with SIGKILL; started again on the same home, the menu
// offers "Resume run", and pressing it brings the run back paused, with the
// pause dialog open, whose Resume lets it go on. Where to click and which
// boxes to compare come from the same page laid out by Chromium at the
// window's size.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { HOST_BINARY, click, clickAndWait, difference, inChromium, makeHome, menuDrawn, screenshot, sleep, startHost,
  startXvfb, waitFor, x } from './xvfb.mjs';

const UNFINISHED_KEY = 'orvalith.run.unfinished';
// Long enough for the game to keep the run (every five seconds of play) and
// for the kept item to reach the disk before the kill.
const PLAY_MS = 10000;

let display;
let layout;

// Boxes at 1280 x 800: the main menu as a first start shows it, the same
// menu with a run kept unfinished (any such item makes the menu offer it),
// the HUD's pause button and the pause dialog.
function pageLayout() {
  return inChromium(async (page, browser, url) => {
    const box = async (p, selector) => p.locator(selector).first().boundingBox();
    await page.waitForSelector('#ui [data-act="play"]');
    const firstPlay = await box(page, '#ui [data-act="play"]');
    await page.click('#ui [data-act="play"]');
    await page.waitForSelector('#pause-btn', { state: 'visible' });
    const pauseButton = await box(page, '#pause-btn');
    await page.click('#pause-btn');
    await page.waitForSelector('#ui [data-act="resume"]');
    const dialog = { resume: await box(page, '#ui [data-act="resume"]'),
      settings: await box(page, '#ui [data-act="pause-settings"]') };

    const kept = await browser.newPage({ viewport: page.viewportSize() });
    await kept.addInitScript(([key, item]) => localStorage.setItem(key, item), [UNFINISHED_KEY,
      JSON.stringify({ owner: 'layout', hero: 'kael', t: 5, level: 1, kills: 0, replay: 'AAAA' })]);
    await kept.goto(url);
    await kept.waitForSelector('#ui [data-act="resume-run"]');
    return { firstPlay, pauseButton, dialog, resumeRun: await box(kept, '#ui [data-act="resume-run"]'),
      play: await box(kept, '#ui [data-act="play"]') };
  });
}

const centre = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });
// A box without its edges, where a focus ring or a hover border would show.
const inner = (b) => ({ x: b.x + 8, y: b.y + 8, width: b.width - 16, height: b.height - 16 });
// A look of the window moved by dx, dy: what was at x, y shows at x + dx, y + dy.
const shifted = (shot, dx, dy) => ({ rgb: (px, py) => shot.rgb(px - Math.round(dx), py - Math.round(dy)) });

// Keeps the pointer off every button, so no hover changes what is compared.
function pointerAside(host) {
  x(display.display, 'xdotool', ['mousemove', '--window', host.window, '4', '4']);
}

// How many pixels differ clearly between two looks of the window.
function changedPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.raw.length; i += 3) {
    if (Math.max(Math.abs(a.raw[i] - b.raw[i]), Math.abs(a.raw[i + 1] - b.raw[i + 1]),
      Math.abs(a.raw[i + 2] - b.raw[i + 2])) > 24) n++;
  }
  return n;
}

// Waits until two looks a moment apart are the same: a paused world whose
// camera has settled is no longer drawn.
async function still(host, what) {
  let last = screenshot(display.display, host.window);
  return waitFor(what, async () => {
    await sleep(700);
    const now = screenshot(display.display, host.window);
    const same = changedPixels(last, now) === 0;
    last = now;
    return same ? now : null;
  }, 20000, 0);
}

before(async () => {
  assert.ok(existsSync(HOST_BINARY), `${HOST_BINARY} is built`);
  layout = await pageLayout();
  display = await startXvfb();
});
after(async () => display && display.stop());

test('a run killed with SIGKILL is offered again after a restart and resumes paused', { timeout: 240000 }, async () => {
  const home = makeHome();
  // The pause dialog's two opaque buttons (the rest shows the world behind).
  const dialogButtons = [layout.dialog.resume, layout.dialog.settings].map(inner);
  const showsPauseDialog = (reference, shot) => dialogButtons.every((b) => difference(reference, shot, b) < 3);
  try {
    let host = await startHost(display.display, home);
    let firstMenu;
    let pauseDialog;
    try {
      pointerAside(host);
      firstMenu = await menuDrawn(display.display, host);
      await clickAndWait(display.display, host, centre(layout.firstPlay), layout.firstPlay, 'the run to start');
      // The pause dialog's look in this window, to know it again later.
      await clickAndWait(display.display, host, centre(layout.pauseButton), layout.dialog.resume, 'the pause dialog');
      pointerAside(host);
      pauseDialog = await still(host, 'the paused run to stand still');
      await clickAndWait(display.display, host, centre(layout.dialog.resume), layout.dialog.resume,
        'the dialog to close');
      pointerAside(host);
      // The hero stands still; a level-up dialog that opens meanwhile is
      // answered by its first offer, so the run keeps running.
      x(display.display, 'xdotool', ['windowfocus', '--sync', host.window]);
      for (let played = 0; played < PLAY_MS; played += 1000) {
        await sleep(1000);
        x(display.display, 'xdotool', ['key', '--window', host.window, '1']);
      }
    } finally {
      // A crash: the program and its web engine's processes end at once,
      // with no chance to store anything more.
      process.kill(-host.child.pid, 'SIGKILL');
      await host.stop();
    }

    host = await startHost(display.display, home);
    try {
      pointerAside(host);
      const menu = await menuDrawn(display.display, host);
      // Something new stands where the offer is laid out, and Play has moved
      // down below it, unchanged.
      assert.ok(difference(firstMenu, menu, inner(layout.resumeRun)) > 8, 'the menu shows something new above Play');
      const moved = shifted(firstMenu, layout.play.x - layout.firstPlay.x, layout.play.y - layout.firstPlay.y);
      const play = difference(moved, menu, inner(layout.play));
      assert.ok(play < 4, `Play below the offer looks as Play did on the first start (${play.toFixed(2)})`);

      click(display.display, host.window, centre(layout.resumeRun));
      pointerAside(host);
      await waitFor('the restored run under the pause dialog', () =>
        (showsPauseDialog(pauseDialog, screenshot(display.display, host.window)) ? true : null), 60000, 200);
      await still(host, 'the restored run to stand still, paused');

      // The dialog's Resume lets the run go on: the world moves.
      await clickAndWait(display.display, host, centre(layout.dialog.resume), layout.dialog.resume,
        'the dialog to close');
      pointerAside(host);
      const going = screenshot(display.display, host.window);
      await sleep(700);
      const changed = changedPixels(going, screenshot(display.display, host.window));
      assert.ok(changed > 200, `the resumed run moves (${changed} pixels changed)`);
    } finally {
      await host.stop();
    }
  } finally {
    home.remove();
  }
});
