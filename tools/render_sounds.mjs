#!/usr/bin/env node
// Renders every sound effect and four bars of the music to WAV files, so a
// person can listen to them. The sounds come from the game's own
// synthesizer: the sound page (tools/sounds, the ordinary web entry around a
// front end that plays one sound per click) is built with Emscripten into
// build-web/ and opened in headless Chromium, where this tool stands an
// OfflineAudioContext in for the page's AudioContext. Each sound gets a
// The effects share one page whose context clock the tool sets, each effect
// in a slot of its own; the music gets a page of its own, whose clock runs
// in real time for the sequencer's timer. A context renders as fast as it
// can once everything is scheduled.
//
// Usage: node tools/render_sounds.mjs [--page <folder>] [--out <folder>]
//   --page  use a sound page folder that is already built
//   --out   where the WAV files go (default build-web/sounds/)
// Needs the npm packages (npm ci) and Debian's Chromium; the build installs
// Emscripten itself through scripts/setup.sh when it is missing.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browser.mjs';
import { buildEmscriptenPage } from './emscripten_page.mjs';
import { startServer } from './serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const BUILD = path.join(ROOT, 'build-web');

export const SAMPLE_RATE = 48000;
export const EFFECTS = ['hit', 'kill', 'gem', 'coin', 'hurt', 'level', 'pick', 'whirl', 'zap', 'throw', 'boss',
  'chest', 'heal', 'lose', 'win', 'ui', 'buy'];
const EFFECT_SECONDS = 1.5;  // longer than any effect
const EIGHTH = 60 / 132 / 2;
// Four bars from the first note, which comes 0.1 s after the start.
export const MUSIC_SECONDS = 0.1 + 32 * EIGHTH;

// Builds the sound page in the web build's folder, reusing what
// scripts/build-web.sh compiled there.
export function buildPage() {
  return buildEmscriptenPage('build-web', 'orvalith_sounds_page', 'sounds-dist');
}

// Runs in the page before its scripts: its AudioContext becomes an offline
// one of the given length. Until it renders, its clock reads
// window.__audioClock when the tool sets one, else real time since it was
// made, as a live context's would.
function offlineAudio([seconds, rate]) {
  window.AudioContext = class extends OfflineAudioContext {
    constructor() {
      super(1, Math.ceil(seconds * rate), rate);
      this.madeAt = performance.now();
      window.__offline = this;
    }

    get currentTime() { return window.__audioClock ?? (performance.now() - this.madeAt) / 1000; }
  };
}

// Renders seconds of sound on one page: play(page) clicks what is to sound;
// the samples come back as a Float32Array.
async function render(browser, url, seconds, play) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') problems.push(m.text()); });
  try {
    await page.addInitScript(offlineAudio, [seconds, SAMPLE_RATE]);
    await page.goto(url);
    await page.waitForSelector('#sounds-ready', { state: 'attached', timeout: 30000 });
    await play(page);
    const base64 = await page.evaluate(async () => {
      const buffer = await window.__offline.startRendering();
      const bytes = new Uint8Array(buffer.getChannelData(0).buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    });
    if (problems.length) throw new Error(`the sound page reported: ${problems.join('; ')}`);
    const raw = Buffer.from(base64, 'base64');
    return new Float32Array(raw.buffer, raw.byteOffset, raw.byteLength / 4);
  } finally {
    await page.close();
  }
}

// Every effect by name and the music, as Float32Array samples.
export async function renderSounds(pageDir) {
  const site = await startServer({ root: pageDir, port: 0 });
  const browser = await launchChromium();
  try {
    const effects = await render(browser, site.url, EFFECTS.length * EFFECT_SECONDS, async (page) => {
      for (const [i, name] of EFFECTS.entries()) {
        await page.evaluate((t) => { window.__audioClock = t; }, i * EFFECT_SECONDS);
        await page.click(`[data-act="effect"][data-arg="${name}"]`);
      }
    });
    const slot = EFFECT_SECONDS * SAMPLE_RATE;
    const sounds = new Map(EFFECTS.map((name, i) => [name, effects.subarray(i * slot, (i + 1) * slot)]));
    // The sequencer schedules 0.25 s ahead on the clock, which runs in real
    // time: wait until the fourth bar is scheduled.
    sounds.set('music', await render(browser, site.url, MUSIC_SECONDS, async (page) => {
      await page.click('[data-act="music"]');
      await page.waitForTimeout((MUSIC_SECONDS + 0.3) * 1000);
    }));
    return sounds;
  } finally {
    await browser.close();
    await site.close();
  }
}

// 16-bit PCM mono WAV.
export function encodeWav(samples, rate = SAMPLE_RATE) {
  const data = Buffer.alloc(samples.length * 2);
  for (let i = 0; i < samples.length; i++) {
    data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, samples[i])) * 32767), i * 2);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8);
  header.write('fmt ', 12);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);  // PCM
  header.writeUInt16LE(1, 22);  // mono
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

async function main() {
  const argv = process.argv.slice(2);
  let pageDir = null;
  let out = path.join(BUILD, 'sounds');
  for (let i = 0; i < argv.length; i += 2) {
    if (argv[i] === '--page' && argv[i + 1]) pageDir = path.resolve(argv[i + 1]);
    else if (argv[i] === '--out' && argv[i + 1]) out = path.resolve(argv[i + 1]);
    else throw new Error('usage: render_sounds.mjs [--page <folder>] [--out <folder>]');
  }
  const sounds = await renderSounds(pageDir ?? buildPage());
  mkdirSync(out, { recursive: true });
  for (const [name, samples] of sounds) {
    const file = path.join(out, `${name}.wav`);
    writeFileSync(file, encodeWav(samples));
    console.log(`render_sounds: ${path.relative(ROOT, file)}: ${(samples.length / SAMPLE_RATE).toFixed(3)} s`);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(`render_sounds: ${e.message}`);
    process.exit(1);
  });
}
