// A private X display (Xvfb) and the desktop program in it, read from
// outside the way a person would see it: window properties through xdotool,
// xwininfo and xprop, pixels through ImageMagick's import. Shared by the
// real-window tests and the window benchmark (tools/bench/host_window.mjs).
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../../tools/browser.mjs';
import { startServer } from '../../tools/serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const HOST_BINARY = process.env.ORVALITH_HOST ?? path.join(ROOT, 'build-host/orvalith');
export const SCREEN = { width: 1920, height: 1080 };
// The page the program was built around.
const DIST = path.resolve(path.dirname(HOST_BINARY), '../dist');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls probe until it returns something other than undefined or null.
export async function waitFor(what, probe, timeoutMs = 20000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined && value !== null) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(everyMs);
  }
}

// Starts Xvfb on the first free display number from 90 on; stop() ends it.
// -noreset: by default the server resets when its last client leaves, and a
// program started again at once (a restart test) can meet the reset and be
// refused the display.
export async function startXvfb() {
  let n = 90;
  while (existsSync(`/tmp/.X${n}-lock`) || existsSync(`/tmp/.X11-unix/X${n}`)) n++;
  const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp',
    '-noreset'], { stdio: 'ignore' });
  const display = `:${n}`;
  await waitFor('Xvfb', () => (existsSync(`/tmp/.X11-unix/X${n}`) ? true : null), 10000);
  return {
    display,
    pid: xvfb.pid,
    stop: () => new Promise((resolve) => {
      if (xvfb.exitCode !== null) return resolve();
      xvfb.once('exit', resolve);
      xvfb.kill('SIGTERM');
    }),
  };
}

// GStreamer scans every plug-in to build its registry in a new cache
// folder, which takes seconds; the homes of one test process share one.
let registry;
function gstreamerRegistry() {
  if (!registry) {
    const dir = mkdtempSync(path.join(tmpdir(), 'orvalith-gst-'));
    registry = path.join(dir, 'registry.bin');
    process.once('exit', () => rmSync(dir, { recursive: true, force: true }));
  }
  return registry;
}

// A home of its own for the program: data, config and cache folders, and a
// stand-in default browser that writes every address it is given to
// opened.txt.
export function makeHome() {
  const home = mkdtempSync(path.join(tmpdir(), 'orvalith-home-'));
  const data = path.join(home, 'data');
  const config = path.join(home, 'config');
  mkdirSync(path.join(data, 'applications'), { recursive: true });
  mkdirSync(config, { recursive: true });
  const opened = path.join(home, 'opened.txt');
  const browser = path.join(home, 'browser.sh');
  writeFileSync(browser, `#!/bin/sh\necho "$1" >> '${opened}'\n`, { mode: 0o755 });
  writeFileSync(path.join(data, 'applications', 'test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${browser} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n`);
  writeFileSync(path.join(config, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=test-browser.desktop\nx-scheme-handler/http=test-browser.desktop\n');
  return {
    home, opened,
    env: { HOME: home, XDG_DATA_HOME: data, XDG_CONFIG_HOME: config, XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_DATA_DIRS: '/usr/local/share:/usr/share', GST_REGISTRY: gstreamerRegistry() },
    // The web engine's helper processes may still be writing for a moment
    // after the program ends.
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
  };
}

// Runs an X tool on display and returns what it printed. Its error output is
// dropped: xdotool reports windows that vanish while it walks the tree.
export function x(display, command, args) {
  return execFileSync(command, args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'] });
}

// Starts the program (binary, the built one unless named) on display with
// home's folders and any further environment; resolves once its window is
// mapped, with the window id, the process and the milliseconds from spawn to
// the mapped window.
export async function startHost(display, home, { binary = HOST_BINARY, env = {} } = {}) {
  const started = performance.now();
  // A process group of its own, so that stopping it also ends the web
  // engine's helper processes.
  const child = spawn(binary, [], {
    env: { ...process.env, ...home.env, DISPLAY: display, NO_AT_BRIDGE: '1', MESA_SHADER_CACHE_DISABLE: 'true', ...env },
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: true,
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const window = await waitFor('the orvalith window', () => {
    if (child.exitCode !== null) throw new Error(`orvalith ended (${child.exitCode}): ${stderr}`);
    try {
      const ids = x(display, 'xdotool', ['search', '--onlyvisible', '--pid', String(child.pid), '--name', '^orvalith$'])
        .trim().split('\n');
      return ids[0] || null;
    } catch {
      return null;  // xdotool exits 1 while nothing matches
    }
  }, 30000, 10);
  return {
    window, child, started, mappedMs: performance.now() - started, stderr: () => stderr,
    // Asks the program to end (it closes its window) and waits for its
    // whole group; what still runs after 20 s is killed.
    async stop() {
      const groupGone = () => {
        try {
          process.kill(-child.pid, 0);
          return null;
        } catch {
          return true;
        }
      };
      if (child.exitCode === null) child.kill('SIGTERM');
      try {
        await waitFor('the program to end', groupGone, 20000);
      } catch {
        process.kill(-child.pid, 'SIGKILL');
        await waitFor('the program to be killed', groupGone, 5000);
      }
    },
  };
}

// The page the program serves, laid out by Chromium at the window's size
// (1280 x 800), for where to click and which boxes to compare: fn(page,
// browser, url) reads what it needs from a first page at that size; the
// browser and the server end after it.
export async function inChromium(fn) {
  const site = await startServer({ root: DIST, port: 0 });
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(site.url);
    return await fn(page, browser, site.url);
  } finally {
    await browser.close();
    await site.close();
  }
}

// Waits until the main menu is drawn: the window is no longer one flat
// colour, and its buttons have had a moment to settle. Returns its look.
export async function menuDrawn(display, host) {
  await waitFor('the main menu', () => (colourCount(screenshot(display, host.window)) > 40 ? true : null), 60000, 200);
  await sleep(1500);
  return screenshot(display, host.window);
}

// Clicks at a point and waits until the box looks different from before.
export async function clickAndWait(display, host, at, box, what) {
  const before = screenshot(display, host.window);
  click(display, host.window, at);
  await waitFor(what, () => (difference(before, screenshot(display, host.window), box) > 8 ? true : null), 20000, 200);
}

export function geometry(display, window) {
  const info = x(display, 'xwininfo', ['-id', window]);
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  return { x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'), height: num('Height') };
}

// The window's pixels as { width, height, rgb(x, y) -> [r, g, b] }.
export function screenshot(display, window) {
  const { width, height } = geometry(display, window);
  const raw = execFileSync('import', ['-silent', '-window', window, '-depth', '8', 'rgb:-'],
    { env: { ...process.env, DISPLAY: display }, maxBuffer: 64 << 20 });
  return {
    width, height, raw,
    rgb: (px, py) => { const i = (py * width + px) * 3; return [raw[i], raw[i + 1], raw[i + 2]]; },
  };
}

// Mean absolute difference per channel between two shots over a rectangle.
export function difference(a, b, box) {
  let sum = 0;
  let n = 0;
  for (let py = Math.round(box.y); py < Math.round(box.y + box.height); py++) {
    for (let px = Math.round(box.x); px < Math.round(box.x + box.width); px++) {
      const p = a.rgb(px, py);
      const q = b.rgb(px, py);
      sum += Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
      n += 3;
    }
  }
  return sum / n;
}

// How many distinct colours a coarse grid over the shot meets.
export function colourCount(shot) {
  const seen = new Set();
  for (let py = 0; py < shot.height; py += 8) {
    for (let px = 0; px < shot.width; px += 8) seen.add(shot.rgb(px, py).join(','));
  }
  return seen.size;
}

export function click(display, window, at) {
  x(display, 'xdotool', ['mousemove', '--window', window, String(Math.round(at.x)), String(Math.round(at.y)),
    'click', '1']);
}
