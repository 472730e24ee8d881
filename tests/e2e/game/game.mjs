// Helpers of the browser tests of the game's own page (dist/).
//
// Time is Playwright's fake clock, installed before the page loads and
// paused at once: frames, timers and the run clock move only when a test
// runs the clock, so a test reaches late moments of a run quickly and sees
// the same number of frames every time. What the game does is read from
// what it shows (the overlay, the HUD, the canvas pixels) and from the save
// record in localStorage; the page is never given anything extra to help.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { GAME_DIR, startBrowser, watchedPage } from '../harness.mjs';

export const SAVE_KEY = 'orvalith.save.v1';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const SIM = path.join(ROOT, 'build/tools/sim_cli/orvalith-sim');

// The native simulator's summary of a replay file (its last line, parsed).
export function simulateReplay(file) {
  return JSON.parse(execFileSync(SIM, ['--replay', file], { encoding: 'utf8' }).trim().split('\n').at(-1));
}

// A temporary folder for the files a test downloads; remove() deletes it.
export function downloadFolder(name) {
  const dir = mkdtempSync(path.join(tmpdir(), `orvalith-${name}-`));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// A fixed instant, so the daily key is known ("2030-01-02").
export const NOW = Date.parse('2030-01-02T10:00:00Z');

// Software rendering costs grow with the canvas: at this size a second of
// play takes about a quarter second to replay.
const VIEWPORT = { width: 640, height: 400 };

export function startGameBrowser() {
  return startBrowser({ root: GAME_DIR });
}

// A whole save record as the game writes it, with some members replaced.
export function saveRecord(changes = {}) {
  return {
    v: 1,
    gold: 0,
    forge: {},
    heroes: ['kael'],
    hero: 'kael',
    best: { time: 0, kills: 0, level: 0 },
    daily: { key: '', best: 0 },
    runs: 0,
    wins: 0,
    settings: {
      sound: true, music: true, shake: true, numbers: true, fullscreen: false, boardName: '',
      musicVolume: 100, effectsVolume: 100, focusPause: true,
      keys: { up: 'KeyW', left: 'KeyA', down: 'KeyS', right: 'KeyD', pause: 'KeyP' },
    },
    ...changes,
  };
}

// Opens the game in a new browser context and waits for the main menu.
// save, when given, is in storage before the page first loads (and stays
// whatever the game makes of it across reloads). initScript, when given, runs
// in the page before its own scripts (a stand-in for a browser facility).
export async function openGame(site, { save, viewport = VIEWPORT, initScript } = {}) {
  const context = await site.newContext({ viewport });
  return { context, ...(await openGamePage(context, site, { save, initScript })) };
}

// Opens the game in another page of an existing context (a second tab: the
// same storage), as openGame does.
export async function openGamePage(context, site, { save, initScript } = {}) {
  const { page, problems, requests } = await watchedPage(context);
  await page.clock.install({ time: NOW });
  await page.clock.pauseAt(NOW + 1000);
  if (save) {
    await page.addInitScript(([key, text]) => {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
    }, [SAVE_KEY, JSON.stringify(save)]);
  }
  if (initScript) await page.addInitScript(initScript);
  await page.goto(site.url);
  await menuShown(page);
  return { page, problems, requests };
}

// Reloads once the page's font loads are done: a reload cuts short any still
// under way, which the page's watch reports as failed requests.
export async function reloadGame(page) {
  await page.evaluate(() => document.fonts.ready);
  await page.reload();
  await menuShown(page);
}

async function menuShown(page) {
  await page.locator('#ui .screen.menu').waitFor();
  await page.clock.runFor(100);  // a few frames of the backdrop
}

// Font loads and CSS transitions run on the browser's own clocks, not on
// the page's fake one: waits in real time until done(probe's answer),
// failing after 5 s with what was seen last.
export async function until(page, done, what, probe, arg) {
  let seen;
  for (let i = 0; i < 100; i++) {
    seen = await page.evaluate(probe, arg);
    if (done(seen)) return seen;
    await sleep(50);
  }
  assert.fail(`${what}: still ${JSON.stringify(seen)} after 5 s`);
}

export async function storedSave(page) {
  const text = await page.evaluate((key) => localStorage.getItem(key), SAVE_KEY);
  return text === null ? null : JSON.parse(text);
}

export const text = (page, selector) => page.locator(selector).innerText();

// The texts of every element matching selector, in document order.
export const texts = (page, selector) => page.locator(selector).allInnerTexts();

// What the HUD shows.
export async function hud(page) {
  return page.evaluate(() => {
    const t = (id) => document.getElementById(id).textContent;
    return {
      shown: !document.getElementById('hud').classList.contains('hidden'),
      level: t('lvl'),
      timer: t('timer'),
      kills: t('kills'),
      gold: t('gold'),
      // one entry per loadout slot: its level, with "p" for a trinket
      loadout: [...document.querySelectorAll('#loadout .slot')].map(
        (s) => (s.classList.contains('p') ? 'p' : '') + s.querySelector('b').textContent),
    };
  });
}

// The levels of everything carried, added up: a level-up choice of a new
// item or of the next level of one carried raises it by exactly one.
export const loadoutTotal = (shown) => shown.loadout.reduce((sum, slot) => sum + Number(slot.replace('p', '')), 0);

// Seconds left on a HUD timer text such as "9:58".
export function timerSeconds(timer) {
  const [m, s] = timer.split(':').map(Number);
  return m * 60 + s;
}

// Runs the clock in steps until the selector is visible; fails after
// limitMs of page time. Returns the page time it took.
export async function runUntilVisible(page, selector, { limitMs, stepMs = 500 }) {
  const target = page.locator(selector);
  for (let ran = 0; ran <= limitMs; ran += stepMs) {
    if (await target.isVisible()) return ran;
    await page.clock.runFor(stepMs);
  }
  assert.fail(`${selector} did not show within ${limitMs} ms of page time`);
}

// The game canvas as brightness values, kept inside the page (a handle).
// The pixels are copied to a canvas of the test's own first: reading the
// game's canvas directly and often makes Chromium warn on the console.
export function canvasPicture(page) {
  return page.evaluateHandle(() => {
    const game = document.getElementById('game');
    const copy = document.createElement('canvas');
    copy.width = game.width;
    copy.height = game.height;
    const ctx = copy.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(game, 0, 0);
    const { data, width, height } = ctx.getImageData(0, 0, copy.width, copy.height);
    const light = new Float32Array(width * height);
    for (let i = 0; i < light.length; i++) light[i] = data[4 * i] + data[4 * i + 1] + data[4 * i + 2];
    return { width, height, light };
  });
}

// How far the picture moved along one axis ('x' or 'y') between two
// canvasPicture handles, in pixels (positive: right or down). Square
// patches on a grid are each matched at the offset, within ±max, where they
// differ least; the answer is the middle one of those offsets, so the few
// patches that a monster walks through, or the hero whom the camera keeps
// at the centre, do not sway it.
export async function pictureShift(page, before, after, axis, max = 90) {
  const w = await page.evaluate(([a, b, axis, max]) => {
    const P = 40;
    const dx = axis === 'x' ? 1 : 0;
    const dy = 1 - dx;
    const shifts = [];
    for (let y0 = max * dy; y0 + P + max * dy <= a.height; y0 += P) {
      for (let x0 = max * dx; x0 + P + max * dx <= a.width; x0 += P) {
        let best = 0;
        let bestError = Infinity;
        for (let s = -max; s <= max; s++) {
          let error = 0;
          for (let y = y0; y < y0 + P; y += 2) {
            for (let x = x0; x < x0 + P; x += 2) {
              error += Math.abs(a.light[y * a.width + x] - b.light[(y + s * dy) * a.width + x + s * dx]);
            }
          }
          if (error < bestError) {
            bestError = error;
            best = s;
          }
        }
        shifts.push(best);
      }
    }
    shifts.sort((p, q) => p - q);
    return shifts[shifts.length >> 1];
  }, [before, after, axis, max]);
  return w;
}

// Plays on for ms of page time in steps of a second, taking the first
// option of every level-up on the way, and leaves no level-up open.
export async function playFor(page, ms) {
  const levelUp = page.locator('#ui .levelup');
  for (let ran = 0; ran < ms; ran += 1000) {
    if (await levelUp.isVisible()) await page.keyboard.press('1');
    await page.clock.runFor(1000);
  }
  while (await levelUp.isVisible()) {
    await page.keyboard.press('1');
    await page.clock.runFor(50);
  }
}
