#!/usr/bin/env node
// Packs one web build into a page folder with the fixed file names that the
// page, the desktop host's asset table and the offline worker refer to:
//
//   index.html, manifest.webmanifest, icon-192.png, icon-512.png, sw.js
//   assets/index-CrsF42AR.js   Emscripten's module factory, the drawing
//                              queue's numbers (tools/canvas_ops_js.mjs),
//                              the platform layer and the WebAssembly binary
//                              as base64, in one module script
//   assets/index-C0A3utCt.css  the style sheet
//   assets/fredoka-latin-*.woff2, *.woff
//                              the Fredoka faces of weights 600 and 700, from
//                              the npm package @fontsource/fredoka (npm ci);
//                              the style sheet names them relative to itself
//
// Usage: node tools/package_web.mjs --module <build>/<name>.js --out <folder>
// (the binary <build>/<name>.wasm sits beside the module).
import { existsSync } from 'node:fs';
import { copyFile, mkdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { readCanvasOpsScript } from './canvas_ops_js.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SCRIPT = 'assets/index-CrsF42AR.js';
const STYLE = 'assets/index-C0A3utCt.css';
const ICONS = ['icon-192.png', 'icon-512.png'];
const FONT_PACKAGE = 'node_modules/@fontsource/fredoka/files';
// Fixed served name under assets/ <- the package's file.
const FONTS = [
  ['fredoka-latin-600-normal-C4zohCW5.woff2', 'fredoka-latin-600-normal.woff2'],
  ['fredoka-latin-600-normal-CcrEjrB4.woff', 'fredoka-latin-600-normal.woff'],
  ['fredoka-latin-700-normal-BOIZVyIN.woff2', 'fredoka-latin-700-normal.woff2'],
  ['fredoka-latin-700-normal-C8FeHd3X.woff', 'fredoka-latin-700-normal.woff'],
];

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || argv[i + 1] === undefined) throw new Error(`unexpected argument ${argv[i]}`);
    args[argv[i].slice(2)] = argv[i + 1];
  }
  if (!args.module || !args.out) throw new Error('usage: package_web.mjs --module <name>.js --out <folder>');
  return args;
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const out = path.resolve(args.out);
  if (out === ROOT || out === path.parse(out).root) throw new Error(`refusing to replace ${out}`);

  const glue = await readFile(args.module, 'utf8');
  if (!glue.includes('createOrvalith')) throw new Error(`${args.module} does not define createOrvalith`);
  const wasm = await readFile(args.module.replace(/\.js$/, '.wasm'));
  const ops = await readCanvasOpsScript(ROOT);
  const platform = await readFile(path.join(ROOT, 'platform/web/platform.js'), 'utf8');
  const page = await readFile(path.join(ROOT, 'web/index.html'), 'utf8');
  for (const file of [SCRIPT, STYLE]) {
    if (!page.includes(`"./${file}"`)) throw new Error(`web/index.html does not refer to ./${file}`);
  }
  const style = await readFile(path.join(ROOT, 'ui/style.css'), 'utf8');
  for (const [name, from] of FONTS) {
    if (!style.includes(`"./${name}"`)) throw new Error(`ui/style.css does not refer to ./${name}`);
    if (!existsSync(path.join(ROOT, FONT_PACKAGE, from))) {
      throw new Error(`no ${FONT_PACKAGE}/${from}: install the page's packages first (npm ci)`);
    }
  }

  const script = `${glue}\n${ops}\n${platform}\nboot(createOrvalith, "${wasm.toString('base64')}");\n`;

  await rm(out, { recursive: true, force: true });
  await mkdir(path.join(out, 'assets'), { recursive: true });
  await writeFile(path.join(out, 'index.html'), page);
  await writeFile(path.join(out, SCRIPT), script);
  await writeFile(path.join(out, STYLE), style);
  for (const [name, from] of FONTS) await copyFile(path.join(ROOT, FONT_PACKAGE, from), path.join(out, 'assets', name));
  await copyFile(path.join(ROOT, 'web/manifest.webmanifest'), path.join(out, 'manifest.webmanifest'));
  await copyFile(path.join(ROOT, 'web/sw.js'), path.join(out, 'sw.js'));
  const missing = [];
  for (const icon of ICONS) {
    const from = path.join(ROOT, 'web', icon);
    if (existsSync(from)) await copyFile(from, path.join(out, icon));
    else missing.push(icon);
  }

  let fontBytes = 0;
  for (const [name] of FONTS) fontBytes += (await stat(path.join(out, 'assets', name))).size;
  const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
  console.log(`package_web: ${path.relative(ROOT, out) || '.'}: module script ${kib(script.length)} ` +
              `(binary ${kib(wasm.length)}), style sheet ${Buffer.byteLength(style)} bytes, ` +
              `fonts ${fontBytes} bytes`);
  if (missing.length) console.log(`package_web: no ${missing.join(', ')} in web/ yet; the page has no such icons`);
}

main().catch((e) => {
  console.error(`package_web: ${e.message}`);
  process.exit(1);
});
