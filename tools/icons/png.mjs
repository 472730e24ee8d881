// Just enough PNG for the application icons: reading the 8-bit, non-
// interlaced images a browser's canvas encodes (and the indexed ones written
// here), and writing 8-bit indexed images. zlib comes from node itself.
import { deflateSync, inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

export const COLOR_TYPE = Object.freeze({ GREY: 0, RGB: 2, INDEXED: 3, GREY_ALPHA: 4, RGBA: 6 });
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The chunks of a PNG file in order, each { type, data }, with their
// checksums verified.
export function readChunks(file) {
  const bytes = Buffer.from(file);
  if (bytes.length < SIGNATURE.length || !bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  const chunks = [];
  let at = 8;
  while (at < bytes.length) {
    if (at + 12 > bytes.length) throw new Error('PNG: truncated chunk');
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const end = at + 8 + length;
    if (end + 4 > bytes.length) throw new Error(`PNG: truncated ${type} chunk`);
    if (crc32(bytes.subarray(at + 4, end)) !== bytes.readUInt32BE(end)) throw new Error(`PNG: bad checksum in ${type}`);
    chunks.push({ type, data: bytes.subarray(at + 8, end) });
    at = end + 4;
    if (type === 'IEND') break;
  }
  if (chunks[0]?.type !== 'IHDR' || chunks.at(-1).type !== 'IEND') throw new Error('PNG: IHDR or IEND missing');
  return chunks;
}

export function readHeader(ihdr) {
  return {
    width: ihdr.readUInt32BE(0),
    height: ihdr.readUInt32BE(4),
    bitDepth: ihdr[8],
    colorType: ihdr[9],
    compression: ihdr[10],
    filter: ihdr[11],
    interlace: ihdr[12],
  };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; returns the bare rows, back to back.
function unfilter(raw, width, height, bpp) {
  const stride = width * bpp;
  if (raw.length !== height * (stride + 1)) throw new Error('PNG: image data has the wrong length');
  const out = new Uint8Array(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = y * (stride + 1) + 1;
    const row = y * stride;
    const up = row - stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[row + x - bpp] : 0;
      const b = y > 0 ? out[up + x] : 0;
      const c = x >= bpp && y > 0 ? out[up + x - bpp] : 0;
      let v = raw[src + x];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) >> 1; break;
        case 4: v += paeth(a, b, c); break;
        default: throw new Error(`PNG: unknown row filter ${filter}`);
      }
      out[row + x] = v;
    }
  }
  return out;
}

// Decodes an 8-bit, non-interlaced PNG of any colour type to RGBA pixels.
// Returns { header, rgba, palette?, indices? } (palette entries are
// [r, g, b, a]; indices only for indexed images).
export function decodePng(file) {
  const chunks = readChunks(file);
  const header = readHeader(chunks[0].data);
  const { width, height, bitDepth, colorType, interlace } = header;
  if (bitDepth !== 8 || !(colorType in CHANNELS)) throw new Error(`PNG: bit depth ${bitDepth}, colour type ${colorType} not supported`);
  if (interlace !== 0) throw new Error('PNG: interlaced images are not supported');

  const idat = Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data));
  const rows = unfilter(inflateSync(idat), width, height, CHANNELS[colorType]);
  const rgba = new Uint8Array(width * height * 4);
  const result = { header, rgba };

  if (colorType === COLOR_TYPE.INDEXED) {
    const plte = chunks.find((c) => c.type === 'PLTE')?.data;
    if (!plte || plte.length % 3 !== 0 || plte.length === 0 || plte.length > 256 * 3) throw new Error('PNG: bad or missing palette');
    const trns = chunks.find((c) => c.type === 'tRNS')?.data ?? Buffer.alloc(0);
    const count = plte.length / 3;
    if (trns.length > count) throw new Error('PNG: tRNS longer than the palette');
    result.palette = Array.from({ length: count }, (_, i) =>
      [plte[3 * i], plte[3 * i + 1], plte[3 * i + 2], i < trns.length ? trns[i] : 255]);
    result.indices = rows;
    for (let i = 0; i < rows.length; i++) {
      const entry = result.palette[rows[i]];
      if (!entry) throw new Error(`PNG: pixel ${i} uses index ${rows[i]} past the palette's end`);
      rgba.set(entry, 4 * i);
    }
    return result;
  }

  for (let i = 0; i < width * height; i++) {
    let r; let g; let b; let a = 255;
    switch (colorType) {
      case COLOR_TYPE.GREY: r = g = b = rows[i]; break;
      case COLOR_TYPE.GREY_ALPHA: r = g = b = rows[2 * i]; a = rows[2 * i + 1]; break;
      case COLOR_TYPE.RGB: [r, g, b] = rows.subarray(3 * i, 3 * i + 3); break;
      default: [r, g, b, a] = rows.subarray(4 * i, 4 * i + 4); break;
    }
    rgba[4 * i] = r; rgba[4 * i + 1] = g; rgba[4 * i + 2] = b; rgba[4 * i + 3] = a;
  }
  return result;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
}

// An 8-bit indexed PNG (colour type 3, not interlaced) of width x height
// palette indices. palette: up to 256 entries [r, g, b, a]; a tRNS chunk is
// written only when some entry is not opaque, and only as long as it needs
// to be, so palettes should list their translucent entries first.
export function encodeIndexedPng(width, height, indices, palette) {
  if (palette.length < 1 || palette.length > 256) throw new Error('indexed PNG: the palette needs 1 to 256 entries');
  if (indices.length !== width * height) throw new Error('indexed PNG: one index per pixel is needed');
  for (const i of indices) if (i >= palette.length) throw new Error(`indexed PNG: index ${i} past the palette's end`);

  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = COLOR_TYPE.INDEXED;
  // compression, filter method and interlace stay 0

  const plte = Buffer.from(palette.flatMap(([r, g, b]) => [r, g, b]));
  let trnsLength = 0;
  palette.forEach(([, , , a], i) => { if (a !== 255) trnsLength = i + 1; });
  const trns = Buffer.from(palette.slice(0, trnsLength).map((e) => e[3]));

  // Palette indices are labels, not quantities, so the arithmetic row filters
  // only scramble them: every row goes unfiltered (filter byte 0).
  const raw = Buffer.alloc(height * (width + 1));
  for (let y = 0; y < height; y++) raw.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);

  return Buffer.concat([
    SIGNATURE,
    chunk('IHDR', ihdr),
    chunk('PLTE', plte),
    ...(trnsLength ? [chunk('tRNS', trns)] : []),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
