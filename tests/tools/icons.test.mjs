// The application icons in web/ and the palette reduction and PNG writer that
// tools/make_icons.mjs makes them with. Reads files only; no browser.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { COLOR_TYPE, decodePng, encodeIndexedPng, readChunks } from '../../tools/icons/png.mjs';
import { quantize } from '../../tools/icons/quantize.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function image(width, height, pixelAt) {
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) rgba.set(pixelAt(x, y), 4 * (y * width + x));
  return { width, height, rgba };
}

function indexedPng({ width, height, rgba }, maxColors) {
  const { palette, indices } = quantize(rgba, maxColors);
  return encodeIndexedPng(width, height, indices, palette);
}

const chunkTypes = (png) => readChunks(png).map((c) => c.type);

describe('indexed PNG from RGBA pixels', () => {
  const few = [[255, 0, 0, 255], [0, 0, 0, 0], [20, 40, 60, 128], [255, 255, 255, 255], [20, 40, 60, 255]];
  const cases = [
    { name: 'translucent colours', img: image(5, 3, (x, y) => few[(x + y) % 5]), trns: [0, 128] },
    { name: 'opaque colours', img: image(4, 4, (x, y) => few[[0, 3, 4][(x * y) % 3]]), trns: null },
  ];
  for (const { name, img, trns } of cases) {
    test(`an image with few ${name} keeps them exactly`, () => {
      const png = indexedPng(img, 128);
      const decoded = decodePng(png);
      assert.deepEqual(decoded.rgba, img.rgba);
      assert.equal(decoded.header.colorType, COLOR_TYPE.INDEXED);
      const types = chunkTypes(png);
      if (trns) {
        // Translucent entries lead the palette, so tRNS holds only those.
        assert.deepEqual(types, ['IHDR', 'PLTE', 'tRNS', 'IDAT', 'IEND']);
        assert.deepEqual([...readChunks(png)[2].data], trns);
      } else {
        assert.deepEqual(types, ['IHDR', 'PLTE', 'IDAT', 'IEND']);
      }
    });
  }

  test('an image with thousands of colours gets the palette limit, stays close and comes out the same each time', () => {
    const img = image(64, 64, (x, y) => [x * 4, y * 4, 255 - 2 * x, 255]);
    const png = indexedPng(img, 128);
    const { palette, rgba } = decodePng(png);
    assert.equal(palette.length, 128);
    let sum = 0;
    let max = 0;
    for (let i = 0; i < rgba.length; i++) {
      const d = Math.abs(rgba[i] - img.rgba[i]);
      sum += d;
      max = Math.max(max, d);
    }
    assert.ok(sum / rgba.length < 4, `mean channel error ${sum / rgba.length}`);
    assert.ok(max <= 16, `largest channel error ${max}`);
    assert.ok(indexedPng(img, 128).equals(png));
  });

  test('broken input is refused', () => {
    const png = indexedPng(image(2, 2, () => [1, 2, 3, 255]), 4);
    const corrupt = Buffer.from(png);
    corrupt[corrupt.length - 20] ^= 0xff;  // inside IDAT, so its checksum fails
    assert.throws(() => decodePng(corrupt), /checksum/);
    assert.throws(() => decodePng(Buffer.from('GIF89a')), /not a PNG/);
    assert.throws(() => encodeIndexedPng(2, 1, Uint8Array.of(0, 1), [[0, 0, 0, 255]]), /past the palette/);
  });
});

describe('application icons', () => {
  const manifest = JSON.parse(readFileSync(path.join(ROOT, 'web/manifest.webmanifest'), 'utf8'));

  const near = (a, b, tolerance) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= tolerance;
  const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
  const brightness = ([r, g, b]) => r + g + b;

  for (const { src, sizes } of manifest.icons) {
    describe(src, () => {
      const size = Number(sizes.split('x')[0]);
      const file = readFileSync(path.join(ROOT, 'web', src));
      const { header, palette, rgba } = decodePng(file);
      const at = (fx, fy) => {
        const i = 4 * (Math.floor(fy * size) * size + Math.floor(fx * size));
        return [...rgba.subarray(i, i + 4)];
      };

      test('is a square, 8-bit, indexed, non-interlaced PNG of the listed size with at most 128 colours', () => {
        assert.deepEqual(header, {
          width: size, height: size, bitDepth: 8, colorType: COLOR_TYPE.INDEXED, compression: 0, filter: 0, interlace: 0,
        });
        assert.ok(palette.length >= 2 && palette.length <= 128, `${palette.length} palette entries`);
        assert.ok(!chunkTypes(file).includes('tRNS'), 'no transparency');
      });

      test('fills the square: a navy field lightening towards a teal disc', () => {
        for (const [fx, fy] of [[0, 0], [0.999, 0], [0, 0.999], [0.999, 0.999]]) {
          assert.ok(near(at(fx, fy), hex('#131824'), 12), `corner (${fx}, ${fy}) is ${at(fx, fy)}`);
        }
        // Just outside the disc, above it: still navy, but lighter than the corners.
        const rim = at(0.5, 0.12);
        assert.ok(rim[2] > rim[0] && brightness(rim) > brightness(at(0, 0)) + 15, `field near the disc is ${rim}`);
        // On the disc, left of the hero: a muted teal.
        for (const fy of [0.4, 0.5, 0.6]) {
          const [r, g, b] = at(0.22, fy);
          assert.ok(g > r + 30 && b > r + 30 && g > 70 && g < 170, `disc at (0.22, ${fy}) is ${[r, g, b]}`);
        }
      });

      test('shows the starting hero in the middle: helm, gold crest, skin, armour and purple cape', () => {
        const wanted = { helm: '#b4e6f8', crest: '#f3c86b', skin: '#ffd9b0', armour: '#7fd3f0', cape: '#8b5cf6', outline: '#141a2b' };
        const counts = Object.fromEntries(Object.keys(wanted).map((k) => [k, 0]));
        for (let y = Math.floor(size * 0.15); y < size * 0.85; y++) {
          for (let x = Math.floor(size * 0.3); x < size * 0.7; x++) {
            const i = 4 * (y * size + x);
            for (const [part, color] of Object.entries(wanted)) if (near(rgba.subarray(i, i + 3), hex(color), 24)) counts[part]++;
          }
        }
        for (const [part, n] of Object.entries(counts)) {
          assert.ok(n >= size * size * 0.001, `${part}: ${n} pixels near ${wanted[part]}`);
        }
      });
    });
  }
});
