// The headless simulator built as WebAssembly (the simulation exactly as the
// browser runs it) against the native one: the same arguments must end on
// the same summary line, digest included, and the program must behave the
// same at its edges (help, bad arguments, the event stream). A difference
// means some arithmetic or text formatting is not the same in both builds.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const NATIVE = process.env.ORVALITH_SIM_NATIVE ?? path.join(ROOT, 'build/tools/sim_cli/orvalith-sim');
const WASM = process.env.ORVALITH_SIM_WASM ?? path.join(ROOT, 'build-web/tools/sim_cli/orvalith-sim.cjs');

// Each runs for minutes of game time, through dozens of level-ups, so that a
// single differing bit anywhere has long enough to show in the digest. They
// differ in seed, hero, bot, frame step, Forge and settings; the last plays
// to the end of the run.
const SCENARIOS = [
  ['--seed', '5', '--hero', 'lyra', '--bot', 'kite', '--forge', 'power=3,revive=1,greed=2', '--max-seconds', '300'],
  ['--daily', '2024-03-05', '--bot', 'kite', '--dt', '0.02', '--max-seconds', '480'],
  ['--seed', '3000000000', '--hero', 'orin', '--bot', 'idle', '--god', '--dt', '0.025',
    '--settings', 'numbers=0,shake=0'],
];

function run(file, args) {
  const [command, argv] = file.endsWith('.cjs') ? [process.execPath, [file, ...args]] : [file, args];
  return new Promise((resolve) => {
    execFile(command, argv, { maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
      let status = 0;
      if (error) status = typeof error.code === 'number' ? error.code : `not run: ${error.code ?? error.signal}`;
      resolve({ status, stdout, stderr });
    });
  });
}

// Both builds at once: the machine has two cores.
const runBoth = (args) => Promise.all([run(NATIVE, args), run(WASM, args)]);

const lastLine = (text) => text.trimEnd().split('\n').at(-1);

before(() => {
  for (const file of [NATIVE, WASM]) {
    if (!existsSync(file)) throw new Error(`${file} is missing: run scripts/test.sh (or build it first)`);
  }
});

for (const args of SCENARIOS) {
  test(`same summary in both builds: ${args.join(' ')}`, async () => {
    const [native, wasm] = await runBoth(args);
    assert.equal(native.status, 0, native.stderr);
    assert.match(lastLine(native.stdout), /"digest":"[0-9a-f]{16}"\}$/);
    if (lastLine(wasm.stdout) !== lastLine(native.stdout)) {
      assert.fail(`the builds disagree on: ${args.join(' ')}\n` +
        `  native: ${lastLine(native.stdout)}\n  wasm:   ${lastLine(wasm.stdout)}` +
        // the end of stderr: where node reports why a script failed
        (wasm.stderr ? `\n  wasm stderr: ...${wasm.stderr.slice(-1500)}` : ''));
    }
    assert.equal(wasm.status, 0);
  });
}

test('same streams and exit status in both builds', async () => {
  const cases = [
    ['--help'],
    ['--dt', '0'],
    // a message with numbers written by the game's own writer
    ['--dt', '1e-300'],
    ['--seed', '-1'],
    ['--frobnicate'],
    // Every number of the event stream goes through the same formatting.
    ['--seed', '9', '--hero', 'brann', '--bot', 'kite', '--dt', '0.03', '--events', '--max-seconds', '90'],
  ];
  for (const args of cases) {
    const [native, wasm] = await runBoth(args);
    const nativeLines = native.stdout.split('\n');
    const wasmLines = wasm.stdout.split('\n');
    const at = nativeLines.findIndex((line, i) => line !== wasmLines[i]);
    if (at >= 0 || nativeLines.length !== wasmLines.length) {
      const i = at >= 0 ? at : Math.min(nativeLines.length, wasmLines.length);
      assert.fail(`stdout differs on: ${args.join(' ')} (line ${i + 1})\n` +
        `  native: ${nativeLines[i]}\n  wasm:   ${wasmLines[i]}`);
    }
    assert.deepEqual({ status: wasm.status, stderr: wasm.stderr }, { status: native.status, stderr: native.stderr },
      args.join(' '));
  }
});

test('a run recorded by either build is the same file, and each build verifies it', async () => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'orvalith-record-'));
  try {
    const files = [path.join(dir, 'native.orvr'), path.join(dir, 'wasm.orvr')];
    const args = ['--seed', '11', '--hero', 'brann', '--bot', 'kite', '--max-seconds', '90', '--record'];
    const [native, wasm] = await Promise.all([run(NATIVE, [...args, files[0]]), run(WASM, [...args, files[1]])]);
    assert.equal(native.status, 0, native.stderr);
    assert.deepEqual({ status: wasm.status, stdout: wasm.stdout }, { status: 0, stdout: native.stdout });
    const [nativeFile, wasmFile] = await Promise.all(files.map((file) => readFile(file)));
    assert.ok(nativeFile.equals(wasmFile), 'the builds recorded different files');

    const replayed = await runBoth(['--replay', files[0]]);
    for (const r of replayed) {
      assert.equal(r.status, 0, r.stderr);
      assert.match(lastLine(r.stdout), /"verified":true\}$/);
    }
    assert.equal(replayed[1].stdout, replayed[0].stdout);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
});
