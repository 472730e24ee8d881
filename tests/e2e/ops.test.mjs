// The drawing queue's numbers exist twice, in C++ (platform/web/canvas_ops.h
// and the enums of platform/canvas.h) and in the JavaScript that replays
// them (platform/web/platform.js). A mismatch draws garbage without any
// error, so compare the two sides directly.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const read = (file) => readFile(path.join(ROOT, file), 'utf8');

// Names of a C++ enum class, in order.
function cppEnum(source, name) {
  const body = new RegExp(`enum class ${name}\\b[^{]*\\{([^}]*)\\}`).exec(source)?.[1];
  assert.ok(body, `enum ${name} not found`);
  return body.split('\n').map((line) => line.replace(/\/\/.*/, '')).join('')
    .split(',').map((item) => item.trim()).filter(Boolean);
}

test('opcodes have the same numbers on both sides', async () => {
  const entries = cppEnum(await read('platform/web/canvas_ops.h'), 'Op');
  let next = 0;
  const cpp = entries.map((entry) => {
    const [name, value] = entry.split('=').map((s) => s.trim());
    next = value === undefined ? next + 1 : Number(value);
    return [name, next];
  });
  const js = await read('platform/web/platform.js');
  const table = /const Op = Object\.freeze\(\{([^}]*)\}\)/.exec(js)[1];
  const jsOps = [...table.matchAll(/(\w+):\s*(\d+)/g)].map((m) => [m[1], Number(m[2])]);
  assert.deepEqual(jsOps, cpp);
});

test('canvas enum values map to the canvas texts of the same meaning', async () => {
  const canvas = await read('platform/canvas.h');
  const js = await read('platform/web/platform.js');
  const kebab = (name) => name.replace(/([a-z])([A-Z])/g, '$1-$2').toLowerCase();
  for (const [cppName, jsName] of [['Composite', 'COMPOSITES'], ['LineJoin', 'LINE_JOINS'],
    ['LineCap', 'LINE_CAPS'], ['TextAlign', 'TEXT_ALIGNS']]) {
    const texts = JSON.parse(new RegExp(`const ${jsName} = (\\[[^\\]]*\\]);`).exec(js)[1].replaceAll("'", '"'));
    assert.deepEqual(texts, cppEnum(canvas, cppName).map(kebab), cppName);
  }
});
