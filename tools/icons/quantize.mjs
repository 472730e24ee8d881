// Reduces RGBA pixels to a small palette: median cut to find the colours,
// then a few rounds of k-means to settle them, then every pixel to its
// nearest palette colour. No dithering: the icons are flat cartoon shapes and
// gentle gradients, which dithering would only speckle. Deterministic: the
// same pixels give the same palette and indices, byte for byte.

const CHANNELS = 4;
const REFINE_ROUNDS = 8;

// The distinct colours with their pixel counts, in ascending order of their
// packed RGBA value, so nothing depends on where in the image a colour
// first appears.
function histogram(rgba) {
  const counts = new Map();
  for (let i = 0; i < rgba.length; i += 4) {
    const key = ((rgba[i] << 24) | (rgba[i + 1] << 16) | (rgba[i + 2] << 8) | rgba[i + 3]) >>> 0;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const keys = [...counts.keys()].sort((a, b) => a - b);
  return {
    keys,
    colors: keys.map((k) => [k >>> 24, (k >>> 16) & 0xff, (k >>> 8) & 0xff, k & 0xff]),
    weights: keys.map((k) => counts.get(k)),
  };
}

function distance2(a, b) {
  let d = 0;
  for (let ch = 0; ch < CHANNELS; ch++) d += (a[ch] - b[ch]) ** 2;
  return d;
}

// The count-weighted mean of some colours (members: their positions).
function mean(members, colors, weights) {
  const sum = [0, 0, 0, 0];
  let total = 0;
  for (const m of members) {
    for (let ch = 0; ch < CHANNELS; ch++) sum[ch] += colors[m][ch] * weights[m];
    total += weights[m];
  }
  return sum.map((s) => s / total);
}

// How a box would be split: the channel along which its colours spread the
// most (as the count-weighted sum of squared deviations) and that spread,
// which ranks the box against the others.
function spread(members, colors, weights) {
  const m = mean(members, colors, weights);
  let best = { channel: 0, error: 0 };
  for (let ch = 0; ch < CHANNELS; ch++) {
    let error = 0;
    for (const i of members) error += weights[i] * (colors[i][ch] - m[ch]) ** 2;
    if (error > best.error) best = { channel: ch, error };
  }
  return best;
}

function makeBox(members, colors, weights) {
  return { members, ...spread(members, colors, weights) };
}

// Median cut: the box with the largest spread is cut at the weighted median
// of its widest channel, until there are `count` boxes or none can be cut.
function medianCut(colors, weights, count) {
  const boxes = [makeBox(colors.map((_, i) => i), colors, weights)];
  while (boxes.length < count) {
    let pick = -1;
    boxes.forEach((b, i) => { if (b.members.length > 1 && b.error > 0 && (pick < 0 || b.error > boxes[pick].error)) pick = i; });
    if (pick < 0) break;
    const { members, channel } = boxes[pick];
    // Ties are broken by position, which is the packed colour order.
    const sorted = [...members].sort((a, b) => colors[a][channel] - colors[b][channel] || a - b);
    const half = sorted.reduce((s, i) => s + weights[i], 0) / 2;
    let cut = 1;
    for (let acc = weights[sorted[0]]; cut < sorted.length - 1 && acc + weights[sorted[cut]] <= half; cut++) {
      acc += weights[sorted[cut]];
    }
    boxes.splice(pick, 1, makeBox(sorted.slice(0, cut), colors, weights), makeBox(sorted.slice(cut), colors, weights));
  }
  return boxes.map((b) => mean(b.members, colors, weights));
}

function nearest(color, palette) {
  let best = 0;
  let bestD = Infinity;
  for (let p = 0; p < palette.length; p++) {
    const d = distance2(color, palette[p]);
    if (d < bestD) { bestD = d; best = p; }
  }
  return best;
}

// Lloyd's rounds over the distinct colours: each colour joins its nearest
// centre, each centre moves to the mean of its colours. A centre left with
// no colour stays where it is.
function refine(centres, colors, weights) {
  for (let round = 0; round < REFINE_ROUNDS; round++) {
    const groups = centres.map(() => []);
    colors.forEach((c, i) => groups[nearest(c, centres)].push(i));
    centres = centres.map((c, k) => (groups[k].length ? mean(groups[k], colors, weights) : c));
  }
  return centres;
}

// Pixels (RGBA, 4 bytes each) to at most maxColors palette entries
// [r, g, b, a] and one index per pixel. An image that already has few enough
// colours keeps them exactly. Unused and repeated entries are dropped, and
// the palette is ordered by alpha, then by colour, so translucent entries
// come first.
export function quantize(rgba, maxColors) {
  if (rgba.length % 4 !== 0) throw new Error('quantize: RGBA pixels are 4 bytes each');
  if (!(maxColors >= 1 && maxColors <= 256)) throw new Error('quantize: 1 to 256 colours');
  const { keys, colors, weights } = histogram(rgba);

  let palette;
  if (colors.length <= maxColors) {
    palette = colors;
  } else {
    palette = refine(medianCut(colors, weights, maxColors), colors, weights).map((c) => c.map(Math.round));
  }

  // Each distinct colour's final entry, with the palette made canonical.
  const choice = colors.map((c) => nearest(c, palette));
  const packed = (e) => ((e[3] << 24) | (e[0] << 16) | (e[1] << 8) | e[2]) >>> 0;
  const used = [...new Set(choice.map((p) => packed(palette[p])))].sort((a, b) => a - b);
  const slot = new Map(used.map((k, i) => [k, i]));
  const finalPalette = used.map((k) => [(k >>> 16) & 0xff, (k >>> 8) & 0xff, k & 0xff, k >>> 24]);

  const indexOf = new Map(keys.map((k, i) => [k, slot.get(packed(palette[choice[i]]))]));
  const indices = new Uint8Array(rgba.length / 4);
  for (let i = 0, p = 0; i < rgba.length; i += 4, p++) {
    indices[p] = indexOf.get(((rgba[i] << 24) | (rgba[i + 1] << 16) | (rgba[i + 2] << 8) | rgba[i + 3]) >>> 0);
  }
  return { palette: finalPalette, indices };
}
