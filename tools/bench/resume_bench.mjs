#!/usr/bin/env node
// Resuming a run after a reload: how long the page takes to bring back a run
// kept unfinished, and how much storage the kept recording and snapshot
// take. Prints figures, passes or fails nothing.
//
//   node tools/bench/resume_bench.mjs [--minutes 1,5,10] [--restores 5] [--menu-seconds 2] [--no-trace]
//                                     [--sim build/tools/sim_cli/orvalith-sim] [--dist dist]
//                                     [--parts PROGRAM]...
//
// (scripts/bench-resume.sh builds the simulator and the page first, then
// runs this.)
//
// For each length of play the simulator records a genuine run (the kite bot
// with every Forge upgrade bought, so it lives to 10:00 in a full horde; a
// 60 Hz frame of a 1280 x 800 view each step), cut by the clock and kept as a
// run still being played (orvalith-sim --record FILE --unfinished). That
// recording and the run's snapshot at its end (written by the native
// part-by-part benchmark, --write-snapshot) become the stored item
// `orvalith.run.unfinished`, as the game keeps it, put into the page's
// storage before the page loads. The game reads the snapshot as soon as its
// menu offers the run (and, were it refused, would rebuild the run from the
// recording instead, a slice per frame).
// Each time in a fresh browser context, the page (dist/) loads and "Resume
// run" is clicked, either at once (as soon as the button shows) or after
// the menu has been up for 2 s (--menu-seconds), and the page's own clock
// (performance.now(), read by a script the page gets before its own) notes
//  - the click (a capture listener on the document, before the game's own);
//  - the timer task that does the rest of the work when some remains: the
//    game then shows "Restoring…" and waits 50 ms of page time before
//    finishing the run, so that the notice can paint; every timer set after
//    the click is wrapped, and the task that ran just before the pause
//    dialog appeared is the rebuild. Its wall time is the restore proper;
//    the wait before it is reported apart. With nothing left the click
//    itself brings the run on;
//  - the pause dialog in the document (a mutation observer), and the next
//    animation frame, when the player sees it;
//  - while the menu is up before a later click, every animation frame: how
//    many came per second and how long the game's frame task took (the
//    slices of the rebuild are in it).
// Unless --no-trace, the restore clicked at once is traced (Chrome's
// devtools.timeline): the thread time of that timer task, which hardly grows
// with the machine's load, unlike the wall clock. Last, the item as the game
// itself writes it back once the run is rebuilt: its bytes (all ASCII: JSON
// around base64).
//
// Then where the time goes: the same recordings handed to the part-by-part
// benchmark (tools/bench/resume_parts.cpp), natively and as WebAssembly
// under node, each program run only where it is built; --parts names other
// builds of it instead.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../browser.mjs';
import { startServer } from '../serve.mjs';
import { startTrace } from './trace.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const KEY = 'orvalith.run.unfinished';
const VIEWPORT = { width: 1280, height: 800 };
// Every Forge upgrade at its top level: the kite bot then lives past 10:00.
const FORGE = 'power=5,health=5,speed=5,magnet=5,greed=5,growth=5,revive=1';
const RUN_ARGS = ['--seed', '1', '--hero', 'kael', '--forge', FORGE, '--bot', 'kite'];
const GOAL_MS = 300;
const GOAL_MINUTES = 10;
const PARTS = [
  path.join(ROOT, 'build/tools/bench/orvalith-bench-resume-parts'),
  path.join(ROOT, 'build-web/tools/bench/orvalith-bench-resume-parts.cjs'),
];

function parseArgs(argv) {
  const args = {
    minutes: [1, 5, 10],
    restores: 5,
    menuSeconds: 2,
    trace: true,
    sim: path.join(ROOT, 'build/tools/sim_cli/orvalith-sim'),
    dist: path.join(ROOT, 'dist'),
    parts: [],
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (argv[i + 1] === undefined) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--minutes') args.minutes = value().split(',').map(Number);
    else if (a === '--restores') args.restores = Number(value());
    else if (a === '--menu-seconds') args.menuSeconds = Number(value());
    else if (a === '--no-trace') args.trace = false;
    else if (a === '--sim') args.sim = path.resolve(value());
    else if (a === '--dist') args.dist = path.resolve(value());
    else if (a === '--parts') args.parts.push(path.resolve(value()));
    else throw new Error(`unexpected argument ${a}`);
  }
  if (!args.minutes.length || !args.minutes.every((m) => m > 0 && m * 60 < 3600)) {
    throw new Error('--minutes takes lengths of play in minutes, each under 60, separated by commas');
  }
  if (!Number.isInteger(args.restores) || args.restores < 1) throw new Error('--restores takes a positive count');
  if (!(args.menuSeconds > 0)) throw new Error('--menu-seconds takes a positive number of seconds');
  if (!args.parts.length) args.parts = PARTS.filter((p) => existsSync(p));
  return args;
}

const f1 = (n) => n.toFixed(1);
const loadNow = () => loadavg().map((n) => n.toFixed(2)).join(' ');
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
}

// A genuine run of `minutes`, kept unfinished: its replay file and the
// simulator's summary of the run at the cut.
function record(sim, dir, minutes) {
  const file = path.join(dir, `run-${minutes}min.orvr`);
  const out = execFileSync(sim, [...RUN_ARGS, '--max-seconds', String(minutes * 60), '--record', file, '--unfinished'],
    { encoding: 'utf8' });
  const summary = JSON.parse(out.trim().split('\n').at(-1));
  if (summary.over) throw new Error(`the bot's run ended at ${summary.t} s, before ${minutes} minutes`);
  const snapshotFile = `${file}.snapshot`;
  execFileSync(PARTS[0], ['--write-snapshot', file, snapshotFile]);
  return { file, summary, replay: readFileSync(file), snapshot: readFileSync(snapshotFile) };
}

// The stored item as the game keeps it (progress/unfinished_run.h). Another
// page's id as its owner: the page that resumes it takes it over.
function itemOf(rec) {
  const s = rec.summary;
  return JSON.stringify({ owner: 'orvalith-bench', hero: s.hero, t: s.t, level: s.level, kills: s.kills,
    boss: '', replay: rec.replay.toString('base64'), snapshot: rec.snapshot.toString('base64') });
}

// Runs in the page before its own scripts: puts the kept run into storage
// and notes the click, the timer tasks set after it, the pause dialog and
// the frame after it, and the frames while w.menuUntil is ahead, all on the
// page's clock.
function instrumentPage({ key, item }) {
  if (item !== null) localStorage.setItem(key, item);
  const w = { timers: [], frames: [], menuUntil: -1 };
  window.__orvResume = w;
  const frameAsPage = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (fn) {
    return frameAsPage((t) => {
      const start = performance.now();
      try {
        fn(t);
      } finally {
        if (start < w.menuUntil) w.frames.push({ start, ms: performance.now() - start });
      }
    });
  };
  const setTimeoutAsPage = window.setTimeout.bind(window);
  window.setTimeout = function (fn, ms, ...rest) {
    if (typeof fn !== 'function' || w.clickAt === undefined) return setTimeoutAsPage(fn, ms, ...rest);
    const set = performance.now();
    return setTimeoutAsPage(function (...a) {
      const start = performance.now();
      try {
        return fn.apply(this, a);
      } finally {
        w.timers.push({ ms, set, start, end: performance.now() });
      }
    }, ms, ...rest);
  };
  document.addEventListener('click', () => { w.clickAt ??= performance.now(); }, true);
  new MutationObserver(() => {
    if (w.clickAt === undefined || w.dialogAt !== undefined) return;
    if (!document.querySelector('#ui [data-act="resume"]')) return;
    w.dialogAt = performance.now();
    requestAnimationFrame(() => { w.frameAt = performance.now(); });
  }).observe(document, { childList: true, subtree: true });
}

// Lets the menu be up for ms while the page notes its frames.
async function watchMenu(page, ms) {
  await page.evaluate((m) => new Promise((resolve) => {
    window.__orvResume.menuUntil = performance.now() + m;
    setTimeout(resolve, m);
  }), ms);
}

// The menu's frames per second and the game's frame task of each frame.
function menuFrames(marks) {
  const frames = marks.frames;
  const span = frames.length > 1 ? frames.at(-1).start - frames[0].start : 0;
  return { fps: span > 0 ? ((frames.length - 1) * 1000) / span : 0, frameTaskMs: frames.map((f) => f.ms) };
}

// The menu with no run kept, for comparison: its frames over ms.
async function idleMenu(browser, url, ms) {
  const context = await browser.newContext({ locale: 'en-US', viewport: VIEWPORT, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    await page.addInitScript(instrumentPage, { key: KEY, item: null });
    await page.goto(url);
    await page.locator('#ui [data-act="play"]').waitFor({ timeout: 60000 });
    await watchMenu(page, ms);
    return menuFrames(await page.evaluate(() => window.__orvResume));
  } finally {
    await context.close();
  }
}

// One restore in a fresh context, clicked menuMs after the offer showed: the
// page's marks, the menu's frames meanwhile, the traced timer task's wall
// and thread time, and the item as the game wrote it back.
async function restoreOnce(browser, url, item, traced, menuMs) {
  const context = await browser.newContext({ locale: 'en-US', viewport: VIEWPORT, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.addInitScript(instrumentPage, { key: KEY, item });
    await page.goto(url);
    const offer = page.locator('#ui [data-act="resume-run"]');
    await offer.waitFor({ timeout: 60000 });
    if (menuMs > 0) await watchMenu(page, menuMs);
    const stop = traced ? await startTrace(context, page, ['devtools.timeline', 'toplevel']) : null;
    await offer.click();
    await page.waitForFunction(() => window.__orvResume.frameAt !== undefined, null, { timeout: 120000, polling: 50 });
    const events = stop ? await stop() : null;
    const marks = await page.evaluate(() => window.__orvResume);
    const kept = await page.evaluate((key) => localStorage.getItem(key), KEY);
    if (errors.length) throw new Error(`the page reported: ${errors.join('; ')}`);

    // None when the click found the run restored.
    const work = marks.timers.filter((t) => t.end <= marks.dialogAt).at(-1);
    let thread = null;
    if (events) {
      // The rebuild is by far the longest timer task of the page here.
      const fired = events.filter((e) => e.name === 'TimerFire' && e.ph === 'X' && e.dur !== undefined);
      const longest = fired.reduce((a, b) => (b.dur > a.dur ? b : a), fired[0]);
      if (longest) thread = { wallMs: longest.dur / 1000, cpuMs: (longest.tdur ?? 0) / 1000 };
    }
    return {
      total: marks.dialogAt - marks.clickAt,
      wait: work ? work.start - marks.clickAt : 0,
      work: work ? work.end - work.start : 0,
      onAtOnce: !work,
      ...menuFrames(marks),
      shown: marks.frameAt - marks.clickAt,
      thread,
      keptBytes: kept === null ? null : Buffer.byteLength(kept),
    };
  } finally {
    await context.close();
  }
}

function row(label, values, goal = '') {
  const m = median(values);
  console.log(`    ${label.padEnd(44)} median ${f1(m).padStart(7)}   min ${f1(Math.min(...values)).padStart(7)}` +
              `   max ${f1(Math.max(...values)).padStart(7)}${goal}`);
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  console.log(`machine: ${cpus().length} cores, load average ${loadNow()} (1, 5, 15 min) at the start`);
  const dir = mkdtempSync(path.join(tmpdir(), 'orvalith-bench-resume-'));
  const browser = await launchChromium();
  const site = await startServer({ root: args.dist, port: 0 });
  try {
    console.log(`browser: Chromium ${browser.version()}, headless, ${VIEWPORT.width}x${VIEWPORT.height} CSS px, ` +
                'ratio 1');
    console.log(`runs: orvalith-sim ${RUN_ARGS.join(' ')} --max-seconds T --record FILE --unfinished`);
    const idle = [];
    for (let i = 0; i < args.restores; i++) idle.push(await idleMenu(browser, site.url, args.menuSeconds * 1000));
    console.log(`\nthe menu with no run kept, over ${args.menuSeconds} s (${args.restores} fresh pages):`);
    row('frames per second', idle.map((r) => r.fps));
    row('the game\'s frame task, ms (every frame)', idle.flatMap((r) => r.frameTaskMs));
    const files = [];
    for (const minutes of args.minutes) {
      const rec = record(args.sim, dir, minutes);
      files.push(rec.file);
      const item = itemOf(rec);
      const s = rec.summary;
      console.log(`\n${minutes} min of play (t ${f1(s.t)} s, level ${s.level}, ${s.kills} kills, ` +
                  `${s.enemiesAlive} enemies alive at the cut):`);
      const runs = [];
      const later = [];
      for (let i = 0; i < args.restores; i++) {
        runs.push(await restoreOnce(browser, site.url, item, args.trace, 0));
        later.push(await restoreOnce(browser, site.url, item, false, args.menuSeconds * 1000));
      }
      const kept = runs.at(-1).keptBytes;
      console.log(`  storage: replay ${rec.replay.length} bytes (${kib(rec.replay.length)}), snapshot ` +
                  `${rec.snapshot.length} bytes (${kib(rec.snapshot.length)}); the item as kept ` +
                  `${kept ?? Buffer.byteLength(item)} bytes (${kib(kept ?? Buffer.byteLength(item))})` +
                  `${kept === null ? ' (as made here: the game kept none back)' : ', as the game wrote it back'}`);
      console.log(`  restoring, ms on the page's clock (${args.restores} restores each way, each in a fresh page):`);
      const goal = minutes === GOAL_MINUTES ? `   goal: under ${GOAL_MS}` : '';
      console.log('   clicked at once:');
      row('click to pause dialog', runs.map((r) => r.total), goal);
      row('  of which the wait before the work', runs.map((r) => r.wait));
      row('  of which the work (the timer task)', runs.map((r) => r.work));
      row('click to the next frame after the dialog', runs.map((r) => r.shown));
      if (runs.every((r) => r.thread)) {
        row('the work traced: its wall time', runs.map((r) => r.thread.wallMs));
        row('the work traced: its thread (CPU) time', runs.map((r) => r.thread.cpuMs));
      }
      const onAtOnce = later.filter((r) => r.onAtOnce).length;
      console.log(`   clicked after the menu was up for ${args.menuSeconds} s (${onAtOnce} of ${later.length} found ` +
                  'the run restored):');
      row('click to pause dialog', later.map((r) => r.total), goal);
      row('click to the next frame after the dialog', later.map((r) => r.shown));
      console.log(`   the menu meanwhile, while it rebuilds:`);
      row('frames per second', later.map((r) => r.fps));
      row('the game\'s frame task, ms (every frame)', later.flatMap((r) => r.frameTaskMs));
    }
    await browser.close();
    for (const program of args.parts) {
      console.log(`\nwhere the time goes: ${path.relative(ROOT, program)}`);
      const command = program.endsWith('.cjs') ? ['node', [program, ...files]] : [program, files];
      process.stdout.write(execFileSync(...command, { encoding: 'utf8' }).replace(/^(?=.)/gm, '  '));
    }
  } finally {
    await browser.close();
    await site.close();
    rmSync(dir, { recursive: true, force: true });
  }
  console.log(`\nload average at the end: ${loadNow()}`);
}

main().catch((e) => {
  console.error(`bench_resume: ${e.message}`);
  process.exit(1);
});
