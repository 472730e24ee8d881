// The game's sound on its own page, in a Chromium whose autoplay restriction
// is lifted: the audio context a click unlocks, the music of a run, and the
// two switches. The audio graph is observed by an init script of this test
// that wraps the page's AudioContext and records every voice and noise burst
// with the bus it feeds; the page itself is given nothing extra.
//
// The audio clock is real time, so these tests let Playwright's fake clock
// follow real time while they listen.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchChromium } from '../../../tools/browser.mjs';
import { startServer } from '../../../tools/serve.mjs';
import { GAME_DIR } from '../harness.mjs';
import { openGame, saveRecord } from './game.mjs';

const EIGHTH = 60 / 132 / 2;

let site;
before(async () => {
  const server = await startServer({ root: GAME_DIR, port: 0 });
  const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  site = {
    url: server.url,
    // Every context watches its pages' audio graph.
    async newContext(options = {}) {
      const context = await browser.newContext({ locale: 'en-US', ...options });
      await context.addInitScript(watchAudio);
      return context;
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
});
after(() => site?.close());

// Runs in the page before its scripts: records what the game asks of the
// audio graph in window.__audioWatch.
function watchAudio() {
  const Real = window.AudioContext;
  const log = { contexts: [], voices: [], bursts: [] };
  window.__audioWatch = log;
  if (!Real) return;
  const target = new WeakMap();  // node -> the node it was connected to
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (to, ...rest) {
    target.set(this, to);
    return connect.call(this, to, ...rest);
  };
  const BUSES = ['master', 'effects', 'music'];
  // The first three gains a context makes are its master, effects and music.
  const busOf = (ctx, node) => BUSES[ctx.gains.indexOf(node)] ?? 'other';

  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      this.gains = [];
      log.contexts.push(this);
    }

    createGain() {
      const g = super.createGain();
      this.gains.push(g);
      return g;
    }

    createOscillator() {
      const osc = super.createOscillator();
      let freq = null;
      const setValueAtTime = osc.frequency.setValueAtTime.bind(osc.frequency);
      osc.frequency.setValueAtTime = (v, t) => {
        freq = v;
        return setValueAtTime(v, t);
      };
      const start = osc.start.bind(osc);
      osc.start = (t) => {
        log.voices.push({
          wave: osc.type, freq, at: t, scheduledAt: this.currentTime, bus: busOf(this, target.get(target.get(osc))),
        });
        return start(t);
      };
      return osc;
    }

    createBufferSource() {
      const src = super.createBufferSource();
      const start = src.start.bind(src);
      src.start = (t) => {
        const gain = target.get(target.get(src));
        log.bursts.push({ at: t, length: src.buffer.duration, bus: busOf(this, target.get(gain)) });
        return start(t);
      };
      return src;
    }
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits (in real time) until fn, run in the page, returns something truthy.
async function until(page, fn, arg, limitMs = 3000) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
    await sleep(50);
  }
}

const watched = (page) => page.evaluate(() => ({
  contexts: window.__audioWatch.contexts.map((c) => ({
    state: c.state, gains: c.gains.slice(0, 3).map((g) => Math.round(g.gain.value * 1000) / 1000),
  })),
  voices: window.__audioWatch.voices,
  bursts: window.__audioWatch.bursts,
}));

const onBus = (voices, bus) => voices.filter((v) => v.bus === bus);

// The music's voices grouped by start time: one group per eighth note.
function eighths(voices) {
  const groups = new Map();
  for (const v of onBus(voices, 'music')) {
    const key = v.at.toFixed(6);
    if (!groups.has(key)) groups.set(key, { at: v.at, notes: [] });
    groups.get(key).notes.push(`${v.wave} ${v.freq.toFixed(2)}`);
  }
  return [...groups.values()].sort((a, b) => a.at - b.at);
}

// Every eighth after the first, one eighth after the one before.
function assertEveryEighth(groups) {
  for (let i = 1; i < groups.length; i++) {
    assert.ok(Math.abs(groups[i].at - groups[i - 1].at - EIGHTH) < 1e-6,
      `eighth ${i} starts ${groups[i].at - groups[i - 1].at} s after the one before`);
  }
}

// The loop's first eighths from the A minor bar: bass on every quarter.
const LOOP_START = [
  ['triangle 55.00', 'square 440.00'], ['square 523.25'], ['triangle 55.00', 'square 659.26'], ['square 523.25'],
];

test('no audio before a gesture; a click makes one running context with its three gains', async () => {
  const { context, page, problems } = await openGame(site);
  await page.clock.runFor(500);
  assert.equal((await watched(page)).contexts.length, 0);

  await page.click('#ui [data-act="how"]');
  await until(page, () => window.__audioWatch.contexts[0]?.state === 'running');
  const seen = await watched(page);
  assert.equal(seen.contexts.length, 1);
  assert.deepEqual(seen.contexts[0].gains, [0.55, 1, 0.22]);
  // The action's "ui" sound, on the effects bus.
  assert.deepEqual(seen.voices.map((v) => `${v.wave} ${v.freq} ${v.bus}`), ['triangle 740 effects']);

  await page.click('#ui [data-act="menu"]');
  assert.equal((await watched(page)).contexts.length, 1);  // later gestures reuse it
  assert.deepEqual(problems, []);
  await context.close();
});

test('a volume scales its bus at once: a mark pressed, then dragged over', async () => {
  const { context, page, problems } = await openGame(site);
  await page.click('#ui [data-act="settings"]');
  await until(page, () => window.__audioWatch.contexts[0]?.state === 'running');
  await page.click('#ui [data-drag][data-arg="music:40"]');
  assert.deepEqual((await watched(page)).contexts[0].gains, [0.55, 1, 0.088]);
  // A drag from the effects' full mark down to 30 %.
  const box = async (arg) => page.locator(`#ui [data-drag][data-arg="${arg}"]`).boundingBox();
  const from = await box('effects:100');
  const to = await box('effects:30');
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
  await page.mouse.up();
  assert.deepEqual((await watched(page)).contexts[0].gains, [0.55, 0.3, 0.088]);
  assert.equal(await page.locator('#ui [data-act="volume"][data-arg="effects"]').getAttribute('aria-valuenow'), '30');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a run starts the music: a voice on the music bus every eighth, from the A minor bar', async () => {
  const { context, page, problems } = await openGame(site);
  await page.click('#ui [data-act="play"]');
  await page.clock.resume();
  await sleep(1500);
  const groups = eighths((await watched(page)).voices);
  assert.ok(groups.length >= 5, `${groups.length} eighths in 1.5 s`);
  assert.deepEqual(groups.slice(0, 4).map((g) => g.notes), LOOP_START);
  assertEveryEighth(groups);
  // Scheduled ahead on the audio clock, never more than the look-ahead.
  for (const v of onBus((await watched(page)).voices, 'music')) assert.ok(v.at - v.scheduledAt <= 0.25 + 1e-6);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the sound switch silences the effects but not the music', async () => {
  for (const sound of [true, false]) {
    const save = saveRecord({ settings: { sound, music: true, shake: true, numbers: true } });
    const { context, page, problems } = await openGame(site, { save });
    await page.click('#ui [data-act="play"]');
    await page.clock.resume();
    await sleep(1000);
    const { voices, bursts } = await watched(page);
    const effects = onBus(voices, 'effects').length + bursts.length;
    if (sound) {
      assert.ok(effects > 0, 'sound on: the click plays at least the "ui" sound');
    } else {
      assert.equal(effects, 0, 'sound off: no effect at all');
    }
    assert.ok(eighths(voices).length >= 3, `sound ${sound}: the music plays`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('the music switch stops the sequencer at once and restarts it from the first bar during a run', async () => {
  const { context, page, problems } = await openGame(site);
  await page.click('#ui [data-act="play"]');
  await page.clock.resume();
  await sleep(700);
  await page.keyboard.press('Escape');
  await page.click('#ui [data-act="pause-settings"]');
  const musicCount = async () => onBus((await watched(page)).voices, 'music').length;

  await page.click('#ui [data-act="toggle"][data-arg="music"]');
  const atStop = await musicCount();
  assert.ok(atStop > 0);
  await sleep(800);
  assert.equal(await musicCount(), atStop, 'no music note is scheduled once the switch is off');

  await page.click('#ui [data-act="toggle"][data-arg="music"]');
  await sleep(800);
  const { voices } = await watched(page);
  const restarted = eighths(voices.filter((v) => v.bus === 'music').slice(atStop));
  assert.ok(restarted.length >= 2, 'the music is back while the run is paused');
  assert.deepEqual(restarted.slice(0, 2).map((g) => g.notes), LOOP_START.slice(0, 2));
  assertEveryEighth(restarted);
  assert.deepEqual(problems, []);
  await context.close();
});

test('without audio, or with a context that never starts, the game plays on silently and quietly', async () => {
  const cases = [
    {
      name: 'no AudioContext',
      breakAudio: () => {
        delete window.AudioContext;
        delete window.webkitAudioContext;
      },
    },
    {
      name: 'a context that refuses to start',
      breakAudio: () => {
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          constructor(...args) {
            super(...args);
            super.suspend();
          }

          get state() { return 'suspended'; }

          resume() { return Promise.reject(new DOMException('refused', 'NotAllowedError')); }
        };
      },
    },
  ];
  for (const { name, breakAudio } of cases) {
    const context = await site.newContext({ viewport: { width: 640, height: 400 } });
    await context.addInitScript(breakAudio);
    const { page, problems } = await openGame({ ...site, newContext: async () => context });
    await page.click('#ui [data-act="play"]');
    await page.clock.runFor(3000);
    await page.keyboard.press('Escape');
    await page.click('#ui [data-act="resume"]');
    await page.clock.runFor(1000);
    assert.equal(await page.locator('#ui').getAttribute('class'), 'hidden', `${name}: the run goes on`);
    assert.deepEqual(problems, [], name);
    await context.close();
  }
});
