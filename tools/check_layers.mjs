#!/usr/bin/env node
// Fails when a C++ file of the game includes a file of a floor above its
// own, or of a neighbour on its floor. The floors, bottom to top:
//
//   0  base/                          number text and other helpers for all
//   1  sim/, platform/                the run; the platform's interfaces (which
//                                     may implement an interface the run defines,
//                                     such as its UTC clock)
//   2  replay/                        a run's replay: file, recorder, player; on
//                                     sim/ and base/ only, so that a program
//                                     verifying replays needs no platform
//   3  render/, audio/, progress/     each uses replay/, sim/ and platform/, not
//                                     the others
//   4  ui/
//   5  app/                           the app controller, on everything
//   -  host/                          the desktop program: platform/ and base/
//   -  board/                         the daily board's server: the run and
//                                     what replays it, nothing of the interface
//
// platform/web/ and platform/test/ are the platform's implementations (the
// browser's and the native test doubles'): the game reaches them by linking,
// so only files in the same implementation include them. tests/ and tools/
// may include anything. Only quoted includes count.
//
// Usage: node tools/check_layers.mjs [project root]   (exit status 1 on a fault)
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// What each folder's files may include, besides their own folder.
export const LAYERS = {
  base: { floor: 0, uses: [] },
  sim: { floor: 1, uses: ['base'] },
  platform: { floor: 1, uses: ['sim', 'base'] },
  replay: { floor: 2, uses: ['sim', 'base'] },
  render: { floor: 3, uses: ['replay', 'sim', 'platform', 'base'] },
  audio: { floor: 3, uses: ['replay', 'sim', 'platform', 'base'] },
  progress: { floor: 3, uses: ['replay', 'sim', 'platform', 'base'] },
  ui: { floor: 4, uses: ['render', 'audio', 'progress', 'replay', 'sim', 'platform', 'base'] },
  app: { floor: 5, uses: ['ui', 'render', 'audio', 'progress', 'replay', 'sim', 'platform', 'base'] },
  host: { floor: null, uses: ['platform', 'base'] },
  board: { floor: null, uses: ['replay', 'sim', 'base'] },
};
const IMPLEMENTATIONS = ['platform/web/', 'platform/test/'];
const EXEMPT = ['tests', 'tools'];
// Not part of the game's sources: build output, packages, the page's files.
const SKIPPED = ['node_modules', 'dist', 'web', 'screenshots'];
const SOURCE = /\.(h|hh|hpp|c|cc|cpp|inc)$/;

const describe = (folder) => {
  const { floor } = LAYERS[folder];
  return floor === null ? `${folder}/` : `${folder}/ (floor ${floor})`;
};

// The fault of one include in file (a path from the project root, with /),
// or null. Includes are written from the project root; one without a folder,
// or starting with ".", is relative to the including file.
export function includeFault(file, include) {
  const folder = file.split('/')[0];
  if (!include.includes('/') || include.startsWith('.')) {
    const target = path.posix.normalize(path.posix.join(path.posix.dirname(file), include));
    return target.split('/')[0] === folder ? null : `it leaves ${folder}/: write the include from the project root`;
  }
  const target = path.posix.normalize(include);
  const impl = IMPLEMENTATIONS.find((prefix) => target.startsWith(prefix));
  if (impl && !file.startsWith(impl)) {
    return `${impl} is an implementation of the platform, reached by linking; include the interfaces in platform/`;
  }
  const to = target.split('/')[0];
  if (to === folder) return null;
  if (!(to in LAYERS)) return `${to}/ is no floor of the game (${Object.keys(LAYERS).join(', ')})`;
  if (LAYERS[folder].uses.includes(to)) return null;
  const [from, above] = [LAYERS[folder].floor, LAYERS[to].floor];
  const why = from !== null && above !== null && above > from ? 'it runs up a floor'
    : from !== null && above === from ? 'neighbours on one floor stay apart'
      : from !== null ? `it stands on ${LAYERS[folder].uses.map((f) => `${f}/`).join(', ')} only`
        : 'it is not below it';
  return `${describe(folder)} may not include ${describe(to)}: ${why}`;
}

async function sources(root, dir = '') {
  const found = [];
  for (const entry of await readdir(path.join(root, dir), { withFileTypes: true })) {
    const rel = dir ? `${dir}/${entry.name}` : entry.name;
    if (entry.isDirectory()) {
      if (!dir && (entry.name.startsWith('.') || entry.name.startsWith('build') ||
                   SKIPPED.includes(entry.name) || EXEMPT.includes(entry.name))) continue;
      found.push(...await sources(root, rel));
    } else if (SOURCE.test(entry.name)) {
      found.push(rel);
    }
  }
  return found;
}

// Every fault in the project at root, as "file:line: message" lines.
export async function checkLayers(root) {
  const files = await sources(root);
  const faults = [];
  for (const file of files.sort()) {
    const folder = file.split('/')[0];
    if (!(folder in LAYERS)) {
      faults.push(`${file}: ${folder}/ is no floor of the game: give it one in tools/check_layers.mjs`);
      continue;
    }
    const lines = (await readFile(path.join(root, file), 'utf8')).split('\n');
    lines.forEach((line, i) => {
      const include = /^\s*#\s*include\s*"([^"]+)"/.exec(line)?.[1];
      if (include === undefined) return;
      const fault = includeFault(file, include);
      if (fault) faults.push(`${file}:${i + 1}: #include "${include}": ${fault}`);
    });
  }
  return faults;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = path.resolve(process.argv[2] ?? path.join(path.dirname(fileURLToPath(import.meta.url)), '..'));
  const faults = await checkLayers(root);
  for (const fault of faults) console.error(fault);
  if (faults.length) {
    console.error(`check_layers: ${faults.length} include(s) against the floors (see tools/check_layers.mjs)`);
    process.exit(1);
  }
}
