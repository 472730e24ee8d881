#!/usr/bin/env node
// The browser benchmark: prints figures, passes or fails nothing.
//
//   node tools/bench/web/bench_web.mjs [--bench-dir build-web/bench-dist] [--dist dist]
//                                      [--frames 720] [--loads 5] [--no-profile]
//                                      [--throttle N] [--no-dialogs]
//
// (scripts/bench-web.sh builds both pages first and then runs this.)
//
// 1. The module script of the game's page: its bytes, plain and as Brotli at
//    quality 11.
// 2. The game's page (dist/), opened --loads times, each in a fresh browser
//    context: milliseconds from the navigation to the end of the first frame
//    export, with the start-up marks before it. Then one more load, traced:
//    the CPU time the page's main thread used up to the end of that frame,
//    and on what.
// 3. The benchmark's page (bench-dist/: the game's frame over the heaviest
//    run state), --frames frames after a second of warm-up: milliseconds of
//    the frame export (median, 99th percentile, max), the parts of it spent
//    replaying the drawing queue and in the other imports, crossings of the
//    WebAssembly boundary per frame and by import, and the interval between
//    frames.
// 4. Unless --no-profile: as many frames again, traced, for the thread (CPU)
//    time of the frame and of everything else the main thread does between
//    two frames (style, layout, paint, canvas raster), and the style and
//    layout done inside the frame; a sampling profile of the JavaScript by
//    function (the canvas and audio calls among them); then the canvas calls
//    a frame makes, by name.
//
// 5. Unless --no-dialogs: the game's page again, played as a player would
//    meet it (the hero stands still): the longest frame when each of the
//    first level-up dialogs opens and when it closes (by the key "1"), and
//    the frames per second drawn while a dialog (level-up, pause, the pause's
//    settings, results) stays open over the run. Unless --no-profile, traced
//    too: for each of those moments, what the page's threads did.
//
// --throttle N slows the benchmark page's CPU N times (Chrome DevTools
// Protocol, Emulation.setCPUThrottlingRate on the page's own session) from
// the warm-up to the end of 3. and 4., as on a slower device (4: a mid-range
// phone); 1, the default, leaves it as it is. The loads of 2. and the played
// run of 5. are slowed the same way, each from before its navigation.
//
// Wall-clock figures include the time the browser waited for a core, so on
// a busy machine they grow with the load (printed at the start and the end);
// the thread times from the traces hardly do.
//
// Both pages are served by tools/serve.mjs with the page's content policy
// and opened in Debian's Chromium (tools/browser.mjs: headless and without a
// GPU, so the canvas is drawn in software on the page's main thread), at
// 1280 by 800 CSS pixels and a pixel ratio of 1, the desktop window's size.
// Counting and timing come from instrument.js, which the page gets before
// its own scripts.
import { cpus, loadavg } from 'node:os';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants as zlib } from 'node:zlib';

import { launchChromium } from '../../browser.mjs';
import { startServer } from '../../serve.mjs';
import { startTrace } from '../trace.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const SCRIPT = 'assets/index-CrsF42AR.js';
const INSTRUMENT = readFileSync(path.join(ROOT, 'tools/bench/web/instrument.js'), 'utf8');
const VIEWPORT = { width: 1280, height: 800 };
const WARM_UP_FRAMES = 60;
const CENSUS_FRAMES = 30;
// Enough to see every main-thread activity with its thread time. The frames
// go without "blink": it has an event for each sprite drawn from a canvas,
// which would slow down the very calls being measured.
const LOAD_CATEGORIES = ['devtools.timeline', 'toplevel', 'cc', 'blink'];
const FRAME_CATEGORIES = ['devtools.timeline', 'toplevel', 'cc'];

function parseArgs(argv) {
  const args = {
    benchDir: path.join(ROOT, 'build-web/bench-dist'),
    dist: path.join(ROOT, 'dist'),
    frames: 720,
    loads: 5,
    profile: true,
    throttle: 1,
    dialogs: true,
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (argv[i + 1] === undefined) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--bench-dir') args.benchDir = path.resolve(value());
    else if (a === '--dist') args.dist = path.resolve(value());
    else if (a === '--frames') args.frames = Number(value());
    else if (a === '--loads') args.loads = Number(value());
    else if (a === '--no-profile') args.profile = false;
    else if (a === '--throttle') args.throttle = Number(value());
    else if (a === '--no-dialogs') args.dialogs = false;
    else throw new Error(`unexpected argument ${a}`);
  }
  if (!Number.isInteger(args.frames) || args.frames < 1) throw new Error('--frames takes a positive count');
  if (!Number.isInteger(args.loads) || args.loads < 0) throw new Error('--loads takes a count (0: skip the loads)');
  if (!(args.throttle >= 1)) throw new Error('--throttle takes a slow-down rate of at least 1 (1: none)');
  return args;
}

// Emscripten's optimised glue binds each export lazily by its short name:
//   Module["_orv_frame"]=Module["asm"]["F"]
// The counters need the C names, so they are read from the glue.
function exportNames(scriptText) {
  const names = {};
  for (const m of scriptText.matchAll(/Module\["_(\w+)"\]=Module\["asm"\]\["(\w+)"\]/g)) names[m[2]] = m[1];
  if (!Object.values(names).includes('orv_frame')) {
    throw new Error('cannot find the export orv_frame in the module script (has the Emscripten glue changed?)');
  }
  return names;
}

function instrumentFor(pageDir) {
  const names = exportNames(readFileSync(path.join(pageDir, SCRIPT), 'utf8'));
  return `const ORV_BENCH_EXPORTS = ${JSON.stringify(names)};\n${INSTRUMENT}`;
}

// --- Figures ------------------------------------------------------------------

function quantile(sorted, q) {
  const at = Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1));
  return sorted[at];
}

function summary(values) {
  const sorted = Float64Array.from(values).sort();
  return {
    min: sorted[0],
    median: quantile(sorted, 0.5),
    p99: quantile(sorted, 0.99),
    max: sorted[sorted.length - 1],
    mean: sorted.reduce((a, b) => a + b, 0) / sorted.length,
  };
}

const f1 = (n) => n.toFixed(1);
const f2 = (n) => n.toFixed(2);
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const loadNow = () => loadavg().map(f2).join(' ');

function moduleSize(dist) {
  const bytes = readFileSync(path.join(dist, SCRIPT));
  const brotli = brotliCompressSync(bytes, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  return { plain: bytes.length, brotli: brotli.length };
}

// --- Traces -------------------------------------------------------------------

// The complete events of the renderer's main thread (the one that fired the
// animation frames), in order, outer events before the ones they hold.
function mainThread(events) {
  const fired = events.find((e) => e.name === 'FireAnimationFrame' && e.ph === 'X');
  if (!fired) throw new Error('the trace holds no animation frame');
  return events
    .filter((e) => e.pid === fired.pid && e.tid === fired.tid && e.ph === 'X' && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
}

const cpu = (e) => (e.tdur ?? 0) / 1000;

// Thread time of the outermost events (all the thread did) and the self
// thread time of each event name: its own less that of the events nested
// directly inside it.
function threadTime(main) {
  const self = new Map();
  const stack = [];
  let busy = 0;
  for (const e of main) {
    while (stack.length && stack[stack.length - 1].end <= e.ts) stack.pop();
    const parent = stack[stack.length - 1];
    if (parent) self.set(parent.name, self.get(parent.name) - cpu(e));
    else busy += cpu(e);
    self.set(e.name, (self.get(e.name) ?? 0) + cpu(e));
    stack.push({ name: e.name, end: e.ts + e.dur });
  }
  const rows = [...self.entries()].map(([name, ms]) => ({ name, ms })).sort((a, b) => b.ms - a.ms);
  return { busy, rows };
}

function printRows(rows, per, indent) {
  for (const r of rows.filter((row) => row.ms / per >= 0.05).slice(0, 12)) {
    console.log(`${indent}${r.name.padEnd(48)} ${f2(r.ms / per)}`);
  }
}

// --- The game's page -----------------------------------------------------------

async function newPage(browser, instrument) {
  const context = await browser.newContext({ locale: 'en-US', viewport: VIEWPORT, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.addInitScript({ content: instrument });
  return { context, page, errors };
}

async function loadOnce(browser, url, instrument, traced, throttle) {
  const { context, page, errors } = await newPage(browser, instrument);
  if (throttle !== 1) await throttleCpu(context, page, throttle);
  const stop = traced ? await startTrace(context, page, LOAD_CATEGORIES) : null;
  await page.goto(url);
  await page.waitForFunction(() => window.__orvBench?.marks.firstFrameEnd !== undefined, null, { timeout: 60000 });
  const marks = await page.evaluate(() => ({
    ...window.__orvBench.marks,
    responseEnd: performance.getEntriesByType('navigation')[0]?.responseEnd,
  }));
  const events = stop ? await stop() : null;
  if (errors.length) throw new Error(`the game's page reported: ${errors.join('; ')}`);
  await context.close();
  return { marks, events };
}

async function reportFirstFrames(browser, url, instrument, n, throttle) {
  const loads = [];
  for (let i = 0; i < n; i++) loads.push((await loadOnce(browser, url, instrument, false, throttle)).marks);
  const col = (key) => summary(loads.map((m) => m[key]).filter((v) => v !== undefined));
  const first = col('firstFrameEnd');
  const rate = throttle === 1 ? 'CPU not throttled' : `CPU throttled ${throttle}x`;
  console.log(`\nfirst frame of the game's page, ms since navigation (${n} loads, each in a fresh context, ${rate}):`);
  console.log(`  first frame drawn: median ${f1(first.median)}, max ${f1(first.max)}   goal: within 500`);
  console.log(`  loads: ${loads.map((m) => f1(m.firstFrameEnd)).join(', ')}`);
  console.log('  medians of the steps on the way:');
  const steps = [
    ['page received', 'responseEnd'], ['module script decodes the binary', 'decodeBegin'],
    ['instantiation begins', 'instantiateBegin'], ['instantiated', 'instantiateEnd'],
    ['start-up export begins', 'startBegin'], ['start-up export ends (atlas, menu)', 'startEnd'],
    ['first frame export ends', 'firstFrameEnd'],
  ];
  for (const [label, key] of steps) console.log(`    ${label.padEnd(38)} ${f1(col(key).median)}`);

  // One more load, traced: what the main thread did up to the first frame.
  const { events } = await loadOnce(browser, url, instrument, true, throttle);
  const main = mainThread(events);
  const fired = main.find((e) => e.name === 'FireAnimationFrame');
  const before = main.filter((e) => e.ts + e.dur <= fired.ts + fired.dur);
  const t = threadTime(before);
  console.log(`  traced load: the main thread used ${f1(t.busy)} ms of CPU up to the end of the first frame` +
              `${throttle === 1 ? ' (goal: at most 120)' : ''}, on:`);
  printRows(t.rows, 1, '    ');
}

// --- The benchmark's page --------------------------------------------------------

// Slows the page's CPU by rate (1: not at all) for as long as the returned
// session stays attached; throttling belongs to the session that asked.
async function throttleCpu(context, page, rate) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  return cdp;
}

async function runBench(browser, url, instrument, frames, throttle) {
  const { context, page, errors } = await newPage(browser, instrument);
  // Before the navigation, so the warm-up runs at the same rate as the frames.
  if (throttle !== 1) await throttleCpu(context, page, throttle);
  await page.goto(url);
  const total = WARM_UP_FRAMES + frames;
  await page.waitForFunction((n) => (window.__orvBench?.frames ?? 0) >= n, total, { timeout: 900000, polling: 500 });
  const data = await page.evaluate(([from, n]) => {
    const b = window.__orvBench;
    const stat = (i) => b.exports.orv_bench_stat(i);
    const pick = (a) => Array.from(a.subarray(from, from + n));
    return {
      frames: b.frames,
      ms: pick(b.ms),
      replayMs: pick(b.replayMs),
      otherImportMs: pick(b.otherImportMs),
      startedAt: pick(b.startedAt),
      crossings: pick(b.crossings),
      flushes: pick(b.flushes),
      words: pick(b.words),
      byImport: { ...b.byImport },
      scene: { enemies: stat(0), particles: stat(1), texts: stat(2), gems: stat(3), clock: stat(4) },
    };
  }, [WARM_UP_FRAMES, frames]);
  if (errors.length) throw new Error(`the benchmark's page reported: ${errors.join('; ')}`);
  return { context, page, data };
}

// The frame's goal at the CPU rate it was measured at.
function frameGoal(throttle) {
  if (throttle === 1) return 'goal: median <= 4, p99 <= 8';
  if (throttle === 4) return 'goal under 4x: median <= 8, p99 <= 33';
  return '(goals are set for 1x and 4x)';
}

function reportFrames(data, frames, throttle) {
  const ms = summary(data.ms);
  const replay = summary(data.replayMs);
  const other = summary(data.otherImportMs);
  const wasm = summary(data.ms.map((t, i) => t - data.replayMs[i] - data.otherImportMs[i]));
  const crossings = summary(data.crossings);
  const words = summary(data.words);
  const flushes = summary(data.flushes);
  const interval = summary(data.startedAt.slice(1).map((t, i) => t - data.startedAt[i]));
  const s = data.scene;
  const rate = throttle === 1 ? 'CPU not throttled' : `CPU throttled ${throttle}x`;
  console.log(`\nheaviest run state, the game's frame (${frames} frames after ${WARM_UP_FRAMES} of warm-up, ${rate}):`);
  console.log(`  scene before a frame: ${s.enemies} live enemies, ${s.particles} particles, ${s.texts} texts, ` +
              `${s.gems} gems, run clock ${f2(s.clock)} s`);
  console.log(`  frame export, wall ms: median ${f2(ms.median)}, p99 ${f2(ms.p99)}, max ${f2(ms.max)}, ` +
              `mean ${f2(ms.mean)}   ${frameGoal(throttle)}`);
  console.log(`    in the drawing queue's replay:  median ${f2(replay.median)}, p99 ${f2(replay.p99)}`);
  console.log(`    in the other imports:           median ${f2(other.median)}, p99 ${f2(other.p99)}`);
  console.log(`    in WebAssembly (step, drawing): median ${f2(wasm.median)}, p99 ${f2(wasm.p99)}`);
  console.log('    (the browser coarsens performance.now() to about 0.1 ms)');
  console.log(`  crossings per frame: median ${crossings.median}, min ${crossings.min}, max ${crossings.max}, ` +
              `mean ${f2(crossings.mean)}` +
              '   goal: at most 10');
  // Every recorded frame, warm-up included, counts here.
  const perFrame = Object.entries(data.byImport).map(([name, n]) => [name, n / data.frames]).sort((a, b) => b[1] - a[1]);
  console.log(`    the frame export 1, imports: ${perFrame.map(([n, c]) => `${n} ${f2(c)}`).join(', ')}`);
  console.log(`  drawing queue: ${f1(words.mean)} words per frame in ${f2(flushes.mean)} replays (max ${flushes.max})`);
  console.log(`  interval between frame starts, wall ms: median ${f2(interval.median)}, p99 ${f2(interval.p99)} ` +
              `(${f1(1000 / interval.mean)} frames a second)`);
}

async function reportProfile(context, page, frames) {
  const from = await page.evaluate(() => window.__orvBench.frames);
  const stop = await startTrace(context, page, FRAME_CATEGORIES);
  await page.waitForFunction((n) => window.__orvBench.frames >= n, from + frames, { timeout: 900000, polling: 500 });
  const main = mainThread(await stop());
  const fired = main.filter((e) => e.name === 'FireAnimationFrame');
  const frameCpu = summary(fired.map(cpu));
  const frameWall = summary(fired.map((e) => e.dur / 1000));
  const t = threadTime(main);
  const span = (main[main.length - 1].ts + main[main.length - 1].dur - main[0].ts) / 1000;
  console.log(`\ntraced, ${fired.length} more frames: thread (CPU) time of the renderer's main thread, ms`);
  console.log(`  animation frame callback (the frame export): median ${f2(frameCpu.median)}, ` +
              `p99 ${f2(frameCpu.p99)}, max ${f2(frameCpu.max)}`);
  console.log(`    (its wall clock in the trace: median ${f2(frameWall.median)}, p99 ${f2(frameWall.p99)})`);
  console.log(`  the main thread used ${f2(t.busy / fired.length)} per frame, ` +
              `frames ${f2(span / fired.length)} apart; by activity (self time per frame):`);
  printRows(t.rows, fired.length, '    ');
  // Text drawn on a canvas in the document brings the page's style up to
  // date first: DOM writes made earlier in the same frame are styled there.
  const inFrame = styleInFrames(main, fired);
  console.log(`  style and layout inside the frame export: ${f2(inFrame.ms / fired.length)} per frame, ` +
              `in ${inFrame.frames} of ${fired.length} frames`);
}

// Thread time of the style and layout updates nested inside the frames.
function styleInFrames(main, fired) {
  let ms = 0;
  const frames = new Set();
  let k = 0;
  for (const e of main) {
    if (e.name !== 'UpdateLayoutTree' && e.name !== 'Layout') continue;
    while (k < fired.length && fired[k].ts + fired[k].dur <= e.ts) k++;
    if (k < fired.length && fired[k].ts <= e.ts) {
      ms += cpu(e);
      frames.add(k);
    }
  }
  return { ms, frames: frames.size };
}

// A sampling profile of the page's JavaScript over CENSUS_FRAMES frames:
// self time per frame by function, where a browser function (a canvas call,
// an audio node) counts the native work it does for the script.
async function reportJsProfile(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  const from = await page.evaluate(() => window.__orvBench.frames);
  await cdp.send('Profiler.start');
  await page.waitForFunction((n) => window.__orvBench.frames >= n, from + CENSUS_FRAMES,
                             { timeout: 900000, polling: 500 });
  const { profile } = await cdp.send('Profiler.stop');
  const n = (await page.evaluate(() => window.__orvBench.frames)) - from;
  await cdp.detach();
  const nodes = new Map(profile.nodes.map((node) => [node.id, node.callFrame.functionName || '(anonymous)']));
  const self = new Map();
  profile.samples.forEach((id, i) => {
    const name = nodes.get(id);
    self.set(name, (self.get(name) ?? 0) + profile.timeDeltas[i] / 1000);
  });
  const rows = [...self.entries()].filter(([name]) => name !== '(idle)' && name !== '(program)')
    .map(([name, ms]) => ({ name, ms })).sort((a, b) => b.ms - a.ms);
  console.log(`
sampled, ${n} frames: the page's JavaScript and the browser calls it makes, ` +
              'wall ms per frame by function (self time; wasm-function[k] is the game\'s own code):');
  printRows(rows, n, '  ');
}

// Counts the canvas calls and property writes of CENSUS_FRAMES frames, by
// name, by wrapping the 2D context's prototype (left wrapped: it runs last).
async function reportCensus(page) {
  const census = await page.evaluate(async (frames) => {
    const proto = CanvasRenderingContext2D.prototype;
    const counts = {};
    for (const key of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, key);
      if (typeof d.value === 'function' && key !== 'constructor') {
        const f = d.value;
        proto[key] = function (...a) { counts[key] = (counts[key] ?? 0) + 1; return f.apply(this, a); };
      } else if (d.set) {
        const set = d.set;
        Object.defineProperty(proto, key, { ...d, set(v) { counts[key] = (counts[key] ?? 0) + 1; set.call(this, v); } });
      }
    }
    const b = window.__orvBench;
    const from = b.frames;
    await new Promise((resolve) => {
      const wait = () => (b.frames >= from + frames ? resolve() : setTimeout(wait, 50));
      wait();
    });
    const n = b.frames - from;
    return Object.entries(counts).map(([k, c]) => [k, c / n]).sort((x, y) => y[1] - x[1]);
  }, CENSUS_FRAMES);
  const calls = census.reduce((a, [, c]) => a + c, 0);
  console.log(`\ncanvas calls and property writes per frame (${CENSUS_FRAMES} frames): ${calls.toFixed(0)} in all`);
  console.log(`  ${census.filter(([, c]) => c >= 0.5).map(([k, c]) => `${k} ${c.toFixed(0)}`).join(', ')}`);
}

// --- The game's page with a dialog open -----------------------------------------

// Level-ups whose opening and closing are measured; a standing hero reaches
// the third in about a minute.
const LEVEL_UPS = 3;
const LEVEL_UP_WAIT_MS = 120000;
// A dialog stays open this long; its frame rate is counted over the last
// DIALOG_COUNT_MS (the first second lets the camera settle and the pop-in
// animation end).
const DIALOG_OPEN_MS = 4000;
const DIALOG_COUNT_MS = 3000;
// The longest frame is looked for in this long after a dialog opens or closes.
const STALL_WINDOW_MS = 1000;
const DIALOG_CATEGORIES = ['devtools.timeline', 'toplevel', 'blink'];

// Runs in the page: notes the moments the level-up dialog shows and goes, as
// the overlay's markup changes.
function watchLevelUps() {
  const seen = [];
  window.__orvLevelUps = seen;
  let open = false;
  new MutationObserver(() => {
    const now = document.querySelector('#ui .levelup') !== null;
    if (now !== open) {
      open = now;
      seen.push({ open, at: performance.now() });
    }
  }).observe(document.getElementById('ui'), { childList: true, subtree: true });
}

const pageNow = (page) => page.evaluate(() => performance.now());

// Every frame of the page so far: its start time (performance.now()) and
// whether it replayed any drawing.
const pageFrames = (page) => page.evaluate(() => {
  const b = window.__orvBench;
  const n = Math.min(b.frames, b.startedAt.length);
  return { starts: Array.from(b.startedAt.subarray(0, n)), drew: Array.from(b.flushes.subarray(0, n), (f) => f > 0) };
});

// The longest interval between two frame starts from the last frame that
// began before `at` to `at` + STALL_WINDOW_MS: how long the page showed
// nothing new around that moment.
function longestFrame(starts, at) {
  let i = starts.findLastIndex((t) => t <= at);
  if (i < 0) i = 0;
  let best = { ms: 0, from: at };
  for (; i + 1 < starts.length && starts[i] <= at + STALL_WINDOW_MS; i++) {
    const ms = starts[i + 1] - starts[i];
    if (ms > best.ms) best = { ms, from: starts[i] };
  }
  return best;
}

// The frames begun in [from, from + ms): how many a second, and how many of
// them drew.
function framesIn(frames, from, ms) {
  let n = 0, drew = 0;
  frames.starts.forEach((t, i) => {
    if (t >= from && t < from + ms) {
      n++;
      if (frames.drew[i]) drew++;
    }
  });
  return { perSecond: n / (ms / 1000), n, drew };
}

// Trace time (microseconds) of the page's performance.now() origin, from a
// time stamp the page makes.
async function traceClockMark(page) {
  return page.evaluate(() => {
    const t = performance.now();
    console.timeStamp('orv-clock');
    return t;
  });
}

// Thread names ("Renderer CrRendererMain") of a trace, by "pid:tid".
function threadNames(events) {
  const processes = new Map();
  const names = new Map();
  for (const e of events) {
    if (e.ph !== 'M') continue;
    if (e.name === 'process_name') processes.set(e.pid, e.args.name);
  }
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') {
      names.set(`${e.pid}:${e.tid}`, `${processes.get(e.pid) ?? e.pid} ${e.args.name}`);
    }
  }
  return names;
}

// What the threads of a trace did in [from, to) (trace microseconds): the
// thread time of each busy thread, and the renderer's main thread's own
// activities.
function traceWindow(trace, from, to, indent) {
  const inside = trace.events.filter((e) => e.ph === 'X' && e.dur !== undefined && e.ts >= from && e.ts < to);
  const byThread = new Map();
  for (const e of inside) {
    const key = `${e.pid}:${e.tid}`;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(e);
  }
  const threads = [];
  for (const [key, list] of byThread) {
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    threads.push({ key, name: trace.names.get(key) ?? key, ...threadTime(list) });
  }
  threads.sort((a, b) => b.busy - a.busy);
  const span = (to - from) / 1000;
  console.log(`${indent}thread time in these ${f1(span)} ms, by thread: ` +
              threads.filter((t) => t.busy >= 1).slice(0, 6).map((t) => `${t.name} ${f1(t.busy)}`).join(', '));
  const main = threads.find((t) => t.key === trace.main);
  if (main) {
    console.log(`${indent}the page's main thread, by activity (self thread time, ms):`);
    printRows(main.rows.map((r) => ({ name: r.name, ms: r.ms })), 1, `${indent}  `);
  }
}

async function reportDialogs(browser, url, instrument, traced, throttle) {
  const { context, page, errors } = await newPage(browser, instrument);
  if (throttle !== 1) await throttleCpu(context, page, throttle);
  await page.goto(url);
  await page.locator('#ui .screen.menu').waitFor();
  await page.evaluate(watchLevelUps);
  const stop = traced ? await startTrace(context, page, DIALOG_CATEGORIES) : null;
  const clockAt = traced ? await traceClockMark(page) : 0;

  // Each dialog's time of opening, for its frame rate.
  const open = [];
  await page.click('[data-act="play"]');
  const levelUp = page.locator('#ui .levelup');
  let levelUps = 0;
  for (; levelUps < LEVEL_UPS; levelUps++) {
    try {
      await levelUp.waitFor({ timeout: LEVEL_UP_WAIT_MS });
    } catch {
      break;  // the run ended first, or took too long
    }
    if (levelUps === 0) open.push({ what: 'level-up', at: await pageNow(page) });
    await page.waitForTimeout(DIALOG_OPEN_MS);
    await page.keyboard.press('1');
    // Another level may be pending at once: its offers replace these.
    await levelUp.waitFor({ state: 'detached', timeout: STALL_WINDOW_MS }).catch(() => {});
    await page.waitForTimeout(STALL_WINDOW_MS);
  }

  const results = page.locator('#ui .results');
  if (!(await results.isVisible())) {
    await page.keyboard.press('Escape');
    await page.locator('#ui [data-act="resume"]').waitFor();
    open.push({ what: 'pause', at: await pageNow(page) });
    await page.waitForTimeout(DIALOG_OPEN_MS);
    await page.click('[data-act="pause-settings"]');
    await page.locator('#ui [data-act="back-pause"]').waitFor();
    open.push({ what: 'settings (from the pause)', at: await pageNow(page) });
    await page.waitForTimeout(DIALOG_OPEN_MS);
    await page.click('[data-act="back-pause"]');
    await page.click('[data-act="quit"]');
  }
  await results.waitFor();
  open.push({ what: 'results', at: await pageNow(page) });
  await page.waitForTimeout(DIALOG_OPEN_MS);

  const frames = await pageFrames(page);
  const changes = await page.evaluate(() => window.__orvLevelUps);
  let trace = null;
  if (stop) {
    const events = await stop();
    const stamp = events.find((e) => e.name === 'TimeStamp' && e.args?.data?.message === 'orv-clock');
    const fired = events.find((e) => e.name === 'FireAnimationFrame' && e.ph === 'X');
    if (stamp && fired) {
      trace = {
        events,
        names: threadNames(events),
        main: `${fired.pid}:${fired.tid}`,
        at: (ms) => stamp.ts + (ms - clockAt) * 1000,  // performance.now() -> trace microseconds
      };
    }
  }
  if (errors.length) throw new Error(`the game's page reported: ${errors.join('; ')}`);
  await context.close();

  const rate = throttle === 1 ? 'CPU not throttled' : `CPU throttled ${throttle}x`;
  console.log(`\nthe game's page with a dialog open (a run where the hero stands still, ` +
              `${VIEWPORT.width}x${VIEWPORT.height}, ${rate}${traced ? ', traced' : ''}):`);
  if (levelUps < LEVEL_UPS) console.log(`  (only ${levelUps} level-ups came before the run ended or the wait ran out)`);
  for (let n = 0; n < changes.length; n++) {
    const c = changes[n];
    const stall = longestFrame(frames.starts, c.at);
    const what = `level-up ${Math.floor(n / 2) + 1} ${c.open ? 'opens' : 'closes'}`;
    console.log(`  ${what.padEnd(20)} longest frame ${f1(stall.ms).padStart(6)} ms   goal: at most 50`);
    if (trace) traceWindow(trace, trace.at(stall.from), trace.at(stall.from + stall.ms), '      ');
  }
  for (const d of open) {
    const from = d.at + DIALOG_OPEN_MS - DIALOG_COUNT_MS;
    const counted = framesIn(frames, from, DIALOG_COUNT_MS);
    console.log(`  ${d.what.padEnd(26)} ${f1(counted.perSecond).padStart(5)} frames a second   goal: 60` +
                `   (${counted.drew} of ${counted.n} drew the world)`);
    if (trace) traceWindow(trace, trace.at(from), trace.at(from + DIALOG_COUNT_MS), '      ');
  }
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  console.log(`machine: ${cpus().length} cores, load average ${loadNow()} (1, 5, 15 min) at the start`);

  const size = moduleSize(args.dist);
  console.log(`\nmodule script ${path.relative(ROOT, path.join(args.dist, SCRIPT))}:`);
  console.log(`  plain ${size.plain} bytes (${kib(size.plain)}), Brotli q11 ${size.brotli} bytes (${kib(size.brotli)})` +
              '   goal: at most 200 KB Brotli');

  // The frames are measured with sound on: the page's audio context starts
  // without a gesture.
  const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  console.log(`browser: Chromium ${browser.version()}, headless, ${VIEWPORT.width}x${VIEWPORT.height} CSS px, ratio 1`);
  const distSite = await startServer({ root: args.dist, port: 0 });
  const benchSite = await startServer({ root: args.benchDir, port: 0 });
  try {
    if (args.loads > 0) await reportFirstFrames(browser, distSite.url, instrumentFor(args.dist), args.loads, args.throttle);

    const { context, page, data } = await runBench(browser, benchSite.url, instrumentFor(args.benchDir), args.frames,
                                                   args.throttle);
    reportFrames(data, args.frames, args.throttle);
    if (args.profile) {
      await reportProfile(context, page, args.frames);
      await reportJsProfile(context, page);
      await reportCensus(page);
    }
    await context.close();

    if (args.dialogs) {
      await reportDialogs(browser, distSite.url, instrumentFor(args.dist), args.profile, args.throttle);
    }
  } finally {
    await browser.close();
    await distSite.close();
    await benchSite.close();
  }
  console.log(`\nload average at the end: ${loadNow()}`);
}

main().catch((e) => {
  console.error(`bench_web: ${e.message}`);
  process.exit(1);
});
