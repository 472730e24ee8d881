// The desktop program in a real window under a private Xvfb display, seen
// from outside: its window, its first colour, the menu drawn inside, a
// setting that survives a restart, the zoom keys, a link to another origin,
// a refused file's dialog answered by the keys, and fullscreen by F11 (under
// a window manager). Where to click is taken from the same page laid out by
// Chromium at the window's size.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HOST_BINARY, SCREEN, click, clickAndWait, colourCount, difference, geometry, inChromium, makeHome, menuDrawn,
  screenshot, sleep, startHost, startXvfb, waitFor, x } from './xvfb.mjs';

const BACKGROUND = [0x13, 0x18, 0x24];

let display;
let layout;

// Centres and boxes of what the test clicks, from Chromium at 1280 x 800.
function pageLayout() {
  return inChromium(async (page) => {
    const box = async (selector) => page.locator(selector).first().boundingBox();
    await page.waitForSelector('#ui [data-act="settings"]');
    await page.evaluate(() => document.fonts.ready);
    const menu = { logo: await box('#ui .logo'), importReplay: await box('#ui [data-act="import-replay"]') };
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#ui [data-act="import-replay"]')]);
    await chooser.setFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a replay') });
    const refusedOk = await (await page.waitForSelector('#ui .replay-refused [data-act="replay-leave"]')).boundingBox();
    await page.click('#ui [data-act="replay-leave"]');
    const settings = await box('#ui [data-act="settings"]');
    await page.click('#ui [data-act="settings"]');
    await page.waitForSelector('#ui [data-act="toggle"]');
    const toggle = await box('#ui [data-act="toggle"]');
    // The settings run past the window: the links at their foot are
    // clicked with the screen scrolled to its end.
    await page.mouse.move(640, 400);
    await page.mouse.wheel(0, SCROLL_TO_END_PX);
    await page.waitForFunction(() => {
      const scroller = document.querySelector('#ui a[href$="/privacy/"]').closest('.screen').parentElement;
      return scroller.scrollTop > 0 && scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
    });
    return { ...menu, refusedOk, settings, toggle, privacy: await box('#ui a[href$="/privacy/"]') };
  });
}

// Far more than the settings' overflow, so a wheel of it scrolls to the end.
const SCROLL_TO_END_PX = 4000;

// Where the settings' foot stands once scrolled to its end: the panel
// above the privacy link (the meadow around the panel drifts on).
const footOf = (privacy) => ({ x: privacy.x, y: privacy.y - 200, width: 300, height: 190 });

// Scrolls the screen in the host's window to its end with the mouse wheel
// and waits until its foot stands still there. Returns its look.
async function scrolledToEnd(host) {
  x(display.display, 'xdotool', ['mousemove', '--window', host.window, '640', '400']);
  x(display.display, 'xdotool', ['click', '--repeat', String(SCROLL_TO_END_PX / 50), '--delay', '10', '5']);
  let last = screenshot(display.display, host.window);
  return waitFor('the screen to stop scrolling', () => {
    const now = screenshot(display.display, host.window);
    // The panel lets a little of the drifting meadow through.
    const still = difference(last, now, footOf(layout.privacy)) < 3;
    last = now;
    return still ? now : null;
  }, 20000, 300);
}

const centre = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });
// The switch at the right end of a toggle row: the part that changes.
const switchOf = (b) => ({ x: b.x + b.width - 80, y: b.y + 8, width: 76, height: b.height - 16 });

async function openSettings(host) {
  await menuDrawn(display.display, host);
  await clickAndWait(display.display, host, centre(layout.settings), layout.toggle, 'the settings screen');
}

before(async () => {
  assert.ok(existsSync(HOST_BINARY), `${HOST_BINARY} is built`);
  layout = await pageLayout();
  display = await startXvfb();
});
after(async () => display && display.stop());

test('the window: title, size, minimum size, centred, dark before the page paints, then the menu', async () => {
  const home = makeHome();
  const host = await startHost(display.display, home);
  try {
    // The very first look, once the window has drawn anything at all (an X
    // window is black until its first drawing) and before the web view has
    // painted the page.
    const first = await waitFor('the first drawing', () => {
      const shot = screenshot(display.display, host.window);
      return shot.raw.some((byte) => byte !== 0) ? shot : null;
    }, 20000, 10);
    for (const [px, py] of [[2, 2], [640, 400], [1277, 797], [2, 797], [1277, 2]]) {
      assert.deepEqual(first.rgb(px, py), BACKGROUND, `pixel ${px},${py} of the first frame`);
    }
    assert.equal(x(display.display, 'xdotool', ['getwindowname', host.window]).trim(), 'orvalith');
    const g = geometry(display.display, host.window);
    assert.deepEqual({ width: g.width, height: g.height }, { width: 1280, height: 800 });
    assert.deepEqual({ x: g.x, y: g.y }, { x: (SCREEN.width - 1280) / 2, y: (SCREEN.height - 800) / 2 });
    const hints = x(display.display, 'xprop', ['-id', host.window, 'WM_NORMAL_HINTS']);
    assert.match(hints, /program specified minimum size: 480 by 480/);
    assert.doesNotMatch(hints, /maximum size/);

    const menu = await menuDrawn(display.display, host);
    assert.ok(colourCount(menu) > 40);
  } finally {
    await host.stop();
    home.remove();
  }
});

test('a setting changed by a click is still changed after a restart; zoom keys and outside links change nothing inside', async () => {
  const home = makeHome();
  try {
    let host = await startHost(display.display, home);
    let before;
    let changed;
    try {
      await openSettings(host);
      before = screenshot(display.display, host.window);
      await clickAndWait(display.display, host, centre(layout.toggle), switchOf(layout.toggle), 'the toggle to turn');
      await sleep(500);
      changed = screenshot(display.display, host.window);

      // Ctrl and plus (and Ctrl and minus) leave the page's scale as it was.
      x(display.display, 'xdotool', ['windowfocus', '--sync', host.window]);
      x(display.display, 'xdotool', ['key', '--window', host.window, 'ctrl+plus', 'ctrl+equal', 'ctrl+plus']);
      await sleep(800);
      const zoomed = screenshot(display.display, host.window);
      assert.ok(difference(changed, zoomed, layout.toggle) < 4 && difference(changed, zoomed, switchOf(layout.toggle)) < 4,
        'the toggle did not move or grow');

      // The privacy link goes to the desktop's browser, not into the window.
      const scrolled = await scrolledToEnd(host);
      click(display.display, host.window, centre(layout.privacy));
      const opened = await waitFor('the default browser', () =>
        (existsSync(home.opened) ? readFileSync(home.opened, 'utf8').trim() : null), 10000);
      assert.equal(opened, 'https://quorla.com/privacy/');
      await sleep(500);
      const still = screenshot(display.display, host.window);
      assert.ok(difference(scrolled, still, footOf(layout.privacy)) < 4, 'the settings screen is still shown');
      await sleep(1500);  // give web storage its moment to reach the disk
    } finally {
      await host.stop();
    }

    host = await startHost(display.display, home);
    try {
      await openSettings(host);
      const after2 = screenshot(display.display, host.window);
      const toChanged = difference(changed, after2, switchOf(layout.toggle));
      const toBefore = difference(before, after2, switchOf(layout.toggle));
      assert.ok(toChanged < toBefore && toChanged < 4, `restarted toggle ${toChanged} from changed, ${toBefore} from before`);
    } finally {
      await host.stop();
    }
  } finally {
    home.remove();
  }
});

test('a refused file\'s dialog takes the keys: Tab shows the ring on OK and Enter presses it; Escape leaves', async () => {
  const home = makeHome();
  const file = path.join(home.home, 'notes.txt');
  writeFileSync(file, 'not a replay');
  const host = await startHost(display.display, home);
  const shot = () => screenshot(display.display, host.window);
  // The menu shows its logo; the refusal (and any other screen) does not.
  const menuShown = (menu) => difference(menu, shot(), layout.logo) < 10;
  // The middle of the ring's top edge, 3 px out from OK's top and 3 px thick.
  const ringAt = { x: Math.round(layout.refusedOk.x + layout.refusedOk.width / 2), y: Math.round(layout.refusedOk.y - 4) };
  const gold = (p) => Math.abs(p[0] - 243) + Math.abs(p[1] - 200) + Math.abs(p[2] - 107) < 60;
  // The chooser's window id when one shows, else empty.
  const fileChooser = () => {
    try {
      return x(display.display, 'xdotool', ['search', '--onlyvisible', '--name', '^Select File$']).trim();
    } catch {
      return '';  // xdotool exits 1 while nothing matches
    }
  };
  try {
    const menu = await menuDrawn(display.display, host);
    for (const answer of [['Tab', 'Return'], ['Escape']]) {
      click(display.display, host.window, centre(layout.importReplay));
      const chooser = await waitFor('the file chooser', () => fileChooser() || null, 20000, 100);
      x(display.display, 'xdotool', ['windowfocus', '--sync', chooser.split('\n')[0]]);
      // Ctrl+L opens the chooser's location field; keys typed while it
      // opens can be lost (a first "/" would open it too, and take the next
      // letter with it), so the path is typed once it is open.
      x(display.display, 'xdotool', ['key', 'ctrl+l']);
      await sleep(800);
      x(display.display, 'xdotool', ['key', 'ctrl+a']);
      x(display.display, 'xdotool', ['type', '--delay', '20', file]);
      await sleep(300);
      x(display.display, 'xdotool', ['key', 'Return']);
      // The chooser overlaps the window, so only once it is gone does the
      // window's own look tell.
      await waitFor('the file chooser to close', () => (fileChooser() ? null : true), 20000, 100);
      await waitFor('the refusal', () => (menuShown(menu) ? null : true), 20000, 200);
      await sleep(500);
      assert.ok(!gold(shot().rgb(ringAt.x, ringAt.y)), 'opened by a click: no ring');

      x(display.display, 'xdotool', ['windowfocus', '--sync', host.window]);
      if (answer[0] === 'Tab') {
        // A loaded machine can lose a key sent just as the chooser hands the
        // focus back; Tab again keeps the focus on OK, the dialog's one
        // action, so it is sent until the ring shows.
        await pressUntil('Tab', 'the ring on OK', () => gold(shot().rgb(ringAt.x, ringAt.y)));
        x(display.display, 'xdotool', ['key', answer[1]]);
        await waitFor(`the menu after ${answer.join(', ')}`, () => (menuShown(menu) ? true : null), 10000, 200);
      } else {
        await pressUntil('Escape', 'the menu after Escape', () => menuShown(menu));
      }
    }
  } finally {
    await host.stop();
    home.remove();
  }
});

// Presses key until shown() holds, a few times at most, each given a few
// seconds: only for keys that change nothing once they have worked.
async function pressUntil(key, what, shown) {
  for (let attempt = 0; attempt < 3; attempt += 1) {
    x(display.display, 'xdotool', ['key', key]);
    try {
      return await waitFor(what, () => (shown() ? true : null), 4000, 100);
    } catch {
      // not shown yet: the key may have been lost, so it is sent again
    }
  }
  throw new Error(`${key} never gave ${what}`);
}

// A window manager for one test: Xvfb alone has none, and fullscreen is a
// request to the window manager (_NET_WM_STATE), which nobody would answer.
// Openbox follows the desktop conventions; it is stopped again afterwards,
// since it moves and decorates windows the other tests measure bare.
async function withWindowManager(fn) {
  const wm = spawn('openbox', ['--sm-disable'], { env: { ...process.env, DISPLAY: display.display }, stdio: 'ignore' });
  try {
    await waitFor('the window manager', () =>
      (/_NET_SUPPORTING_WM_CHECK\(WINDOW\)/.test(x(display.display, 'xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']))
        ? true : null), 10000, 100);
    await fn();
  } finally {
    if (wm.exitCode === null) {
      const gone = new Promise((resolve) => wm.once('exit', resolve));
      wm.kill('SIGTERM');
      await gone;
    }
  }
}

const fullscreenState = (host) =>
  /_NET_WM_STATE_FULLSCREEN/.test(x(display.display, 'xprop', ['-id', host.window, '_NET_WM_STATE']));

// Waits until the window is (or is no longer) fullscreen: the state the
// window manager set, and the size that came with it.
async function windowFullscreen(host, on) {
  await waitFor(on ? 'the window to fill the screen' : 'the window to return', () => {
    const g = geometry(display.display, host.window);
    const full = g.width === SCREEN.width && g.height === SCREEN.height;
    return fullscreenState(host) === on && full === on ? true : null;
  }, 10000, 100);
}

function pressKey(host, key) {
  x(display.display, 'xdotool', ['windowactivate', '--sync', host.window]);
  x(display.display, 'xdotool', ['key', key]);
}

test('F11 makes the window fullscreen and back; a restart returns to fullscreen at the first key press', async () => {
  const home = makeHome();
  try {
    await withWindowManager(async () => {
      let host = await startHost(display.display, home);
      try {
        await menuDrawn(display.display, host);
        pressKey(host, 'F11');
        await windowFullscreen(host, true);
        pressKey(host, 'F11');
        await windowFullscreen(host, false);
        pressKey(host, 'F11');
        await windowFullscreen(host, true);
        await sleep(1500);  // give web storage its moment to reach the disk
      } finally {
        await host.stop();
      }

      host = await startHost(display.display, home);
      try {
        await menuDrawn(display.display, host);
        assert.equal(fullscreenState(host), false, 'the page may not go fullscreen before a key or a click');
        pressKey(host, 'a');
        await windowFullscreen(host, true);
      } finally {
        await host.stop();
      }
    });
  } finally {
    home.remove();
  }
});

test('without a display the program stops with its start-up failure on standard error', () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(HOST_BINARY, [], { env, encoding: 'utf8', timeout: 30000 });
  assert.equal(run.status, 1);
  assert.match(run.stderr, /^orvalith could not start: \S/m);
});
