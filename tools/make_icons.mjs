#!/usr/bin/env node
// Makes the application icons web/icon-192.png and web/icon-512.png from the
// game's own hero painter. The icon page (tools/icons, the ordinary web entry
// around a front end that only paints the icons) is built with Emscripten
// into build-icons/ and opened in headless Chromium, which rasterises the
// icons exactly as it rasterises the game's sprites; each image's pixels are
// then reduced to a 128-colour palette and written as an 8-bit indexed PNG.
// The icons are committed, so building the game never needs this tool.
//
// Usage: node tools/make_icons.mjs [--page <folder>]
//   --page  use an icon page folder that is already built instead of
//           building build-icons/icons-dist
// Needs the npm packages (npm ci) and Debian's Chromium; the build installs
// Emscripten itself through scripts/setup.sh when it is missing.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browser.mjs';
import { buildEmscriptenPage } from './emscripten_page.mjs';
import { decodePng, encodeIndexedPng } from './icons/png.mjs';
import { quantize } from './icons/quantize.mjs';
import { startServer } from './serve.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const PALETTE_SIZE = 128;

// Builds the icon page with Emscripten, the way scripts/build-web.sh builds
// the game's, in a build folder of its own.
function buildPage() {
  return buildEmscriptenPage('build-icons', 'orvalith_icons_page', 'icons-dist');
}

// The icons the web manifest lists: file name and side in pixels.
function manifestIcons() {
  const manifest = JSON.parse(readFileSync(path.join(ROOT, 'web/manifest.webmanifest'), 'utf8'));
  return manifest.icons.map(({ src, sizes }) => {
    const [w, h] = sizes.split('x').map(Number);
    if (w !== h) throw new Error(`${src}: the icon page paints square icons only, not ${sizes}`);
    return { file: src, size: w };
  });
}

// Opens the icon page and returns the PNG bytes of every icon it painted,
// by side in pixels.
async function paintIcons(pageDir) {
  const site = await startServer({ root: pageDir, port: 0 });
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 });
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    await page.goto(site.url);
    await page.waitForSelector('#icons-ready', { state: 'attached', timeout: 30000 });
    if (problems.length) throw new Error(`the icon page reported: ${problems.join('; ')}`);
    const images = await page.evaluate(() =>
      [...document.querySelectorAll('#icons img[data-size]')].map((img) => [Number(img.dataset.size), img.src]));
    const prefix = 'data:image/png;base64,';
    return new Map(images.map(([size, src]) => {
      if (!src.startsWith(prefix)) throw new Error(`icon ${size}: not a PNG data URL`);
      return [size, Buffer.from(src.slice(prefix.length), 'base64')];
    }));
  } finally {
    await browser.close();
    await site.close();
  }
}

async function main() {
  const argv = process.argv.slice(2);
  let pageDir = null;
  if (argv[0] === '--page' && argv[1] && argv.length === 2) pageDir = path.resolve(argv[1]);
  else if (argv.length) throw new Error('usage: make_icons.mjs [--page <folder>]');

  const wanted = manifestIcons();
  const painted = await paintIcons(pageDir ?? buildPage());
  for (const { file, size } of wanted) {
    const png = painted.get(size);
    if (!png) throw new Error(`the icon page painted no ${size} x ${size} icon for ${file}`);
    const { header, rgba } = decodePng(png);
    if (header.width !== size || header.height !== size) {
      throw new Error(`${file}: painted ${header.width} x ${header.height}, not ${size} x ${size}`);
    }
    const { palette, indices } = quantize(rgba, PALETTE_SIZE);
    const out = encodeIndexedPng(size, size, indices, palette);
    writeFileSync(path.join(ROOT, 'web', file), out);
    console.log(`make_icons: web/${file}: ${size} x ${size}, ${palette.length} colours, ${out.length} bytes`);
  }
}

main().catch((e) => {
  console.error(`make_icons: ${e.message}`);
  process.exit(1);
});
