#!/usr/bin/env node
// Figures of the desktop window under Xvfb, without a GPU (a benchmark: it
// prints, it never fails on a number). Run by scripts/bench-host.sh, which
// builds what it needs.
//
//   start-up   the executable's and its asset table's sizes; process start to the window, to its first painted page and to
//              the painted main menu: starts with a new home (no stored
//              progress, no web caches) and again with the same home;
//   frames     frames a second, game seconds per wall second (the frame loop
//              steps the run by the frame's time, at most 1/30 s) and CPU
//              milliseconds per frame by process and thread, at the main
//              menu, early in a run (Play pressed, each level-up answered at
//              once, a fallen hero's run begun again) and at the heaviest
//              run state (the benchmark page of tools/bench/web compiled into
//              a second program, left out when that program is not built);
//   memory     resident memory of the program and of WebKit's web and
//              network processes at the menu and after a minute of a run.
//
// The frames are counted inside the page through WebKitGTK's remote
// inspector (tools/bench/webkit_inspector.mjs), started for those runs only;
// start-up and memory are read from outside, with no inspector. Every figure
// carries the machine's load average beside it, since a loaded machine
// gives the window less of its two cores; CPU milliseconds per frame depend
// on the load far less than frames a second do.
//
// Usage: node tools/bench/host_window.mjs [--seconds S] [--repeat R] [--starts N]
//          [--program PATH] [--heavy-program PATH] [--heavy-dist DIR] [--env NAME=VALUE ...]
//          [--only startup|frames|memory]
import { existsSync, readFileSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { HOST_BINARY, click, colourCount, makeHome, screenshot, sleep, startHost, startXvfb, waitFor, x }
  from '../../tests/host/xvfb.mjs';
import { cpuPerFrame, cpuSeconds, memory, processSeconds } from './process_group.mjs';
import { connectInspector, withWebSocket } from './webkit_inspector.mjs';

await withWebSocket();

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SCRIPT = 'assets/index-CrsF42AR.js';

function parseArgs(argv) {
  const args = { seconds: 15, repeat: 3, starts: 5, program: HOST_BINARY,
    heavyProgram: path.join(ROOT, 'build-host-bench/orvalith'),
    heavyDist: path.join(ROOT, 'build-web/bench-dist'), env: {}, only: null };
  for (let i = 0; i < argv.length; i++) {
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
      return argv[++i];
    };
    switch (argv[i]) {
      case '--seconds': args.seconds = Number(next()); break;
      case '--repeat': args.repeat = Number(next()); break;
      case '--starts': args.starts = Number(next()); break;
      case '--program': args.program = path.resolve(next()); break;
      case '--heavy-program': args.heavyProgram = path.resolve(next()); break;
      case '--heavy-dist': args.heavyDist = path.resolve(next()); break;
      case '--only': args.only = next(); break;
      case '--env': {
        const [name, ...value] = next().split('=');
        args.env[name] = value.join('=');
        break;
      }
      default: throw new Error(`unknown option ${argv[i]}`);
    }
  }
  for (const key of ['seconds', 'repeat', 'starts']) {
    if (!(Number.isInteger(args[key]) && args[key] > 0)) throw new Error(`--${key} takes a positive whole number`);
  }
  if (args.only && !['startup', 'frames', 'memory'].includes(args.only)) throw new Error('--only startup|frames|memory');
  return args;
}

const args = parseArgs(process.argv.slice(2));
const load = () => os.loadavg()[0].toFixed(1);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (v) => `${v.toFixed(0)} ms`;

// --- In the page --------------------------------------------------------------

// Counts frames from the page's own animation frames, registered after the
// game's loop so that each runs just after the game's frame: the time from
// the frame's timestamp to then is the game's script. Game time follows the
// frame loop's rule (each frame steps the run by its time, at most 1/30 s)
// over the frames in which no screen or dialog shows (#ui hidden). A
// level-up dialog is answered with the key "1" a little after it opened, and
// the longest frame in the half second after it opened is kept. Once
// playAgain is set, a run that ended (the hero stands still and may fall)
// is followed by the next through "Play again".
const PROBE = `(() => {
  const ui = document.getElementById('ui');
  const p = { frames: 0, wall: 0, script: 0, runFrames: 0, runWall: 0, game: 0, opens: [], playAgain: false,
              runs: 0 };
  let last = null;
  let wasShown = !ui.classList.contains('hidden');
  let opened = null;
  const press = (type) => window.dispatchEvent(new KeyboardEvent(type, { key: '1' }));
  const tick = (t) => {
    p.script += performance.now() - t;
    const shown = !ui.classList.contains('hidden');
    if (last !== null) {
      const dt = t - last;
      p.frames++;
      p.wall += dt;
      if (!shown) {
        p.runFrames++;
        p.runWall += dt;
        p.game += Math.min(dt, 1000 / 30);
      }
      if (opened && t - opened.at <= 500) opened.longest = Math.max(opened.longest, dt);
    }
    if (shown && !wasShown && ui.querySelector('[data-act="choose"]')) {
      opened = { at: t, longest: 0 };
      p.opens.push(opened);
      setTimeout(() => { press('keydown'); press('keyup'); }, 600);
    }
    const again = p.playAgain && shown && !wasShown && ui.querySelector('.results [data-act="play"]');
    if (again) {
      p.runs++;
      setTimeout(() => again.click(), 600);
    }
    wasShown = shown;
    last = t;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.__orvWindow = p;
  return true;
})()`;

const READ_PROBE = `(() => { const p = window.__orvWindow;
  return { frames: p.frames, wall: p.wall, script: p.script, runFrames: p.runFrames, runWall: p.runWall,
           game: p.game, opens: p.opens.map((o) => o.longest), runs: p.runs }; })()`;

// The benchmark page's counters (tools/bench/web/instrument.js) put before
// its own scripts: they put the scene back to its full load between frames
// and time the frame export and its canvas replays.
function heavyInstrument(dist) {
  const text = readFileSync(path.join(dist, SCRIPT), 'utf8');
  const names = {};
  for (const m of text.matchAll(/Module\["_(\w+)"\]=Module\["asm"\]\["(\w+)"\]/g)) names[m[2]] = m[1];
  if (!Object.values(names).includes('orv_bench_prepare')) {
    throw new Error(`${dist} is not the benchmark page (no orv_bench_prepare in its ${SCRIPT})`);
  }
  return `const ORV_BENCH_EXPORTS = ${JSON.stringify(names)};\n` +
    readFileSync(path.join(ROOT, 'tools/bench/web/instrument.js'), 'utf8');
}

const READ_INSTRUMENT = `(() => { const b = window.__orvBench; const n = Math.min(b.frames, b.ms.length);
  return { frames: b.frames, ms: Array.from(b.ms.subarray(0, n)), replay: Array.from(b.replayMs.subarray(0, n)) }; })()`;

// --- Sessions -----------------------------------------------------------------

let inspectorPort = 9300 + (process.pid % 500);

// Starts a program with the inspector and waits until its page has loaded.
async function inspectedStart(display, program) {
  const home = makeHome();
  const address = `127.0.0.1:${inspectorPort++}`;
  const host = await startHost(display.display, home,
    { binary: program, env: { ...args.env, WEBKIT_INSPECTOR_HTTP_SERVER: address } });
  try {
    const page = await connectInspector(address);
    await waitFor('the page', async () => {
      const href = await page.evaluate('document.readyState === "complete" ? location.href : null').catch(() => null);
      return href && href.startsWith('orvalith:') ? true : null;
    }, 30000, 100);
    return { host, home, page, display };
  } catch (error) {
    await host.stop();
    home.remove();
    throw error;
  }
}

async function endSession({ host, home, page }) {
  page.close();
  await host.stop();
  home.remove();
}

// Measures seconds of frames: the probe's counts and the CPU of the group
// and of the X server, which takes every frame the program draws.
async function measure(session, seconds) {
  const pgid = session.host.child.pid;
  const readCpu = () => ({ ...cpuSeconds(pgid), 'X server': processSeconds(session.display.pid) });
  const before = await session.page.evaluate(READ_PROBE);
  const cpu0 = readCpu();
  const loadBefore = load();
  await sleep(seconds * 1000);
  const cpu1 = readCpu();
  const after = await session.page.evaluate(READ_PROBE);
  const frames = after.frames - before.frames;
  const runWall = after.runWall - before.runWall;
  return {
    fps: (frames * 1000) / (after.wall - before.wall),
    gameRate: runWall > 0 ? (after.game - before.game) / runWall : null,
    scriptMs: (after.script - before.script) / Math.max(1, frames),
    opens: after.opens.slice(before.opens.length),
    ended: after.runs - before.runs,
    cpu: cpuPerFrame(cpu0, cpu1, Math.max(1, frames)),
    load: `${loadBefore}-${load()}`,
  };
}

function printFrames(label, m, extra = '') {
  const rate = m.gameRate === null ? '' : `, ${m.gameRate.toFixed(2)} game s per wall s`;
  console.log(`  ${label}: ${m.fps.toFixed(1)} frames/s${rate}, CPU ${m.cpu.total.toFixed(1)} ms/frame with the X server ` +
    `(script in the frame ${m.scriptMs.toFixed(1)} ms${extra}), load ${m.load}`);
  console.log(`      ${m.cpu.rows.filter(([, v]) => v >= 0.2).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ')}`);
}

async function menuAndRun(display) {
  const session = await inspectedStart(display, args.program);
  try {
    const { page, host } = session;
    await waitFor('the main menu', () => page.evaluate('!!document.querySelector(\'#ui [data-act="play"]\')'), 30000);
    await page.evaluate(PROBE);
    await sleep(2000);  // the menu's first moments: fonts, the first screen
    const menu = await measure(session, args.seconds);
    const play = await page.evaluate(`(() => { const r = document.querySelector('#ui [data-act="play"]')
      .getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    click(display.display, host.window, play);
    await waitFor('the run', () => page.evaluate('document.getElementById("ui").classList.contains("hidden") || null'),
      10000);
    await page.evaluate('(window.__orvWindow.playAgain = true)');
    await sleep(1000);
    const run = await measure(session, args.seconds);
    return { menu, run, play };
  } finally {
    await endSession(session);
  }
}

async function heaviest(display) {
  const instrument = heavyInstrument(args.heavyDist);
  const session = await inspectedStart(display, args.heavyProgram);
  try {
    const { page } = session;
    await page.send('Page.enable');
    await page.send('Page.setBootstrapScript', { source: instrument });
    await page.send('Page.reload');
    await sleep(500);
    await waitFor('the benchmark page', () => page.evaluate('(window.__orvBench?.frames ?? 0) > 10 || null'), 30000);
    await page.evaluate(PROBE);
    await sleep(2000);
    const first = (await page.evaluate(READ_INSTRUMENT)).frames;
    const m = await measure(session, args.seconds);
    const bench = await page.evaluate(READ_INSTRUMENT);
    const from = Math.min(first, bench.ms.length);
    m.exportMs = median(bench.ms.slice(from));
    m.replayMs = median(bench.replay.slice(from));
    return m;
  } finally {
    await endSession(session);
  }
}

// --- Start-up -----------------------------------------------------------------

// One start: spawn to the window mapped, to its first pixel other than the
// background (the page painting), to the menu (many colours); and the CPU
// time each process had used by then.
async function oneStart(display, home) {
  const host = await startHost(display.display, home, { binary: args.program, env: args.env });
  try {
    let painted = null;
    await waitFor('the main menu', () => {
      const shot = screenshot(display.display, host.window);
      const colours = colourCount(shot);
      if (painted === null && colours > 1) painted = performance.now() - host.started;
      return colours > 40 ? true : null;
    }, 60000, 20);
    const menu = performance.now() - host.started;
    const cpu = {};
    for (const [key, seconds] of Object.entries(cpuSeconds(host.child.pid))) {
      const kind = key.split('/')[0];
      cpu[kind] = (cpu[kind] ?? 0) + seconds * 1000;
    }
    return { mapped: host.mappedMs, painted, menu, cpu };
  } finally {
    await host.stop();
  }
}

// The executable's size and its asset table's stored and plain bytes (the
// table's generated source names them).
function sizes() {
  const table = readFileSync(path.join(path.dirname(args.program), 'asset_table_data.cpp'), 'utf8');
  let stored = 0;
  let plain = 0;
  for (const m of table.matchAll(/^\/\/ \S+: (\d+) bytes stored, (\d+) plain$/gm)) {
    stored += Number(m[1]);
    plain += Number(m[2]);
  }
  console.log(`  executable ${statSync(args.program).size} bytes; asset table ${stored} bytes stored, ${plain} plain`);
}

async function startup(display) {
  console.log(`start-up (each start polls screenshots every 20 ms, which costs a little of the figure):`);
  sizes();
  const first = makeHome();
  try {
    const t = await oneStart(display, first);
    console.log(`  very first start (GStreamer builds its plug-in registry, as once on any desktop): ` +
      `menu at ${ms(t.menu)}, load ${load()}`);
  } finally {
    first.remove();
  }
  const report = (label, times) => {
    const pick = (key) => times.map((t) => t[key]);
    console.log(`  ${label}: window ${ms(median(pick('mapped')))}, page painted ${ms(median(pick('painted')))}, ` +
      `menu ${ms(median(pick('menu')))} (median of ${times.length}; menu each ` +
      `${pick('menu').map((v) => v.toFixed(0)).join(', ')} ms), load ${load()}`);
    const kinds = [...new Set(times.flatMap((t) => Object.keys(t.cpu)))];
    console.log(`      CPU to the menu: ${kinds.map((k) => `${k} ${ms(median(times.map((t) => t.cpu[k] ?? 0)))}`)
      .join(', ')}`);
  };
  const fresh = [];
  for (let i = 0; i < args.starts; i++) {
    const home = makeHome();
    try {
      fresh.push(await oneStart(display, home));
    } finally {
      home.remove();
    }
  }
  report('new home  ', fresh);
  const home = makeHome();
  try {
    await oneStart(display, home);
    const again = [];
    for (let i = 0; i < args.starts; i++) again.push(await oneStart(display, home));
    report('same home ', again);
  } finally {
    home.remove();
  }
}

// --- Memory -------------------------------------------------------------------

function printMemory(label, rows) {
  const byKind = {};
  for (const r of rows) {
    const k = (byKind[r.kind] ??= { rss: 0, anon: 0, pss: 0 });
    k.rss += r.rss;
    k.anon += r.anon;
    k.pss += r.pss;
  }
  const mb = (v) => (v / 1024).toFixed(0);
  const total = Object.values(byKind).reduce((s, k) => ({ rss: s.rss + k.rss, pss: s.pss + k.pss }), { rss: 0, pss: 0 });
  console.log(`  ${label}: resident ${mb(total.rss)} MB (proportional ${mb(total.pss)} MB), load ${load()}`);
  console.log(`      ${Object.entries(byKind).map(([kind, k]) =>
    `${kind} ${mb(k.rss)} MB (own ${mb(k.anon)}, proportional ${mb(k.pss)})`).join(', ')}`);
}

async function memoryAfterRun(display, play) {
  console.log('memory (MB; "own" is anonymous memory, the rest of resident is mapped files such as libraries):');
  const home = makeHome();
  const host = await startHost(display.display, home, { binary: args.program, env: args.env });
  try {
    await waitFor('the main menu', () => (colourCount(screenshot(display.display, host.window)) > 40 ? true : null),
      60000, 100);
    await sleep(5000);
    printMemory('menu after 5 s', memory(host.child.pid));
    click(display.display, host.window, play);
    // Enter presses the focused action of a dialog: the first offer of a
    // level-up, "Play again" when the hero (standing still) has fallen; in
    // play it does nothing.
    const end = performance.now() + 60000;
    while (performance.now() < end) {
      await sleep(2000);
      x(display.display, 'xdotool', ['windowfocus', '--sync', host.window]);
      x(display.display, 'xdotool', ['key', 'Return']);
    }
    printMemory('a minute into a run', memory(host.child.pid));
  } finally {
    await host.stop();
    home.remove();
  }
}

// --- Main ---------------------------------------------------------------------

async function main() {
  const display = await startXvfb();
  try {
    console.log(`desktop window under Xvfb, ${os.cpus().length} cores, load average ${load()}` +
      (Object.keys(args.env).length ? `, with ${JSON.stringify(args.env)}` : ''));
    if (!args.only || args.only === 'startup') await startup(display);
    let play = null;
    if (!args.only || args.only === 'frames' || args.only === 'memory') {
      if (args.only !== 'memory') console.log(`frames (${args.seconds} s each, ${args.repeat} starts):`);
      for (let i = 0; i < (args.only === 'memory' ? 1 : args.repeat); i++) {
        const { menu, run, play: at } = await menuAndRun(display);
        play = at;
        if (args.only === 'memory') break;
        printFrames('menu     ', menu);
        const opens = (run.opens.length ? `; level-up opening, longest frame ${run.opens.map((v) => v.toFixed(0))
          .join(', ')} ms` : '') + (run.ended ? `; ${run.ended} run(s) ended and began again` : '');
        printFrames('early run', run, opens);
      }
      if (args.only !== 'memory' && !existsSync(args.heavyProgram)) {
        console.log(`  heaviest : left out, ${args.heavyProgram} is not built (scripts/bench-host.sh builds it)`);
      } else if (args.only !== 'memory') {
        for (let i = 0; i < args.repeat; i++) {
          const m = await heaviest(display);
          printFrames('heaviest ', m, `; frame export ${m.exportMs.toFixed(1)} ms, of which canvas replay ` +
            `${m.replayMs.toFixed(1)} ms`);
        }
      }
    }
    if (!args.only || args.only === 'memory') await memoryAfterRun(display, play);
  } finally {
    await display.stop();
  }
}

await main();
process.exit(0);
