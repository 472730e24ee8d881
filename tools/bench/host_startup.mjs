#!/usr/bin/env node
// Figures of the desktop program (a benchmark: prints, never fails on a
// number): the executable's size, the asset table's stored and plain bytes,
// and the time from process start to the first painted frame of the main
// menu in a real window under Xvfb, median of several starts.
//
// Usage: node tools/bench/host_startup.mjs [--starts N]   (after building build-host/)
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';

import { HOST_BINARY, colourCount, makeHome, screenshot, startHost, startXvfb, waitFor } from '../../tests/host/xvfb.mjs';

const args = process.argv.slice(2);
const starts = args[0] === '--starts' ? Number(args[1]) : 5;

const table = readFileSync(path.join(path.dirname(HOST_BINARY), 'asset_table_data.cpp'), 'utf8');
let stored = 0;
let plain = 0;
for (const m of table.matchAll(/^\/\/ \S+: (\d+) bytes stored, (\d+) plain$/gm)) {
  stored += Number(m[1]);
  plain += Number(m[2]);
}
console.log(`executable: ${statSync(HOST_BINARY).size} bytes (${HOST_BINARY})`);
console.log(`asset table: ${stored} bytes stored, ${plain} plain`);

const display = await startXvfb();
const times = [];
try {
  for (let i = 0; i < starts; i++) {
    const home = makeHome();
    const host = await startHost(display.display, home);
    try {
      await waitFor('the main menu', () => (colourCount(screenshot(display.display, host.window)) > 40 ? true : null),
        60000, 10);
      times.push(performance.now() - host.started);
    } finally {
      await host.stop();
      home.remove();
    }
  }
} finally {
  await display.stop();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`start to first painted menu frame: median ${median.toFixed(0)} ms over ${starts} starts ` +
            `(each ${times.map((t) => t.toFixed(0)).join(', ')} ms; a screenshot costs some ms of that)`);
