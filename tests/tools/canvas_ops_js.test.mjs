// The drawing queue's numbers for the JavaScript side, written from the C++
// headers: how the generator reads an enum, and that the script it writes
// from the real headers fits platform.js, which replays with it. A mismatch
// would draw garbage without any error.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

import { canvasOpsScript, cppEnum, readCanvasOpsScript } from '../../tools/canvas_ops_js.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The constants a script defines, as plain values of this context.
function run(script) {
  return JSON.parse(vm.runInNewContext(`${script}
    JSON.stringify({ Op, COMPOSITES, LINE_JOINS, LINE_CAPS, TEXT_ALIGNS, opFrozen: Object.isFrozen(Op) })`));
}

const CANVAS = `
enum class LineJoin { Miter, Round };
enum class LineCap { Butt, Round };
enum class Composite { SourceOver, SourceAtop };
enum class TextAlign { Start, Center };`;

describe('reading an enum', () => {
  test('numbers as C++ does, past comments that hold commas, numbers and =', () => {
    const source = `enum class Op : int {
      Select = 1,  // 1: image, w = 2
      Save,        /* 0, 3 */
      Jump = 10,
      Last  // trailing, no comma
    };`;
    assert.deepEqual(cppEnum(source, 'Op', 'f.h'), [['Select', 1], ['Save', 2], ['Jump', 10], ['Last', 11]]);
  });

  test('a header it cannot read exactly is an error, not a guess', () => {
    for (const [source, message] of [
      ['enum class Other { A };', /f\.h: no enum class Op/],
      ['enum class Op : int { A = 1, B = A + 1 };', /B = A \+ 1 is not an integer literal/],
      ['enum class Op : int { A = 0x10 };', /not an integer literal/],
    ]) {
      assert.throws(() => cppEnum(source, 'Op', 'f.h'), message);
    }
    assert.throws(() => canvasOpsScript('enum class Op { A };', CANVAS.replace('Start,', 'Start = 1,')),
      /TextAlign: Start must be 0 to index a table/);
  });

  test('canvas enum names become the canvas texts', () => {
    const t = run(canvasOpsScript('enum class Op : int { A = 1 };', CANVAS));
    assert.deepEqual(t.Op, { A: 1 });
    assert.ok(t.opFrozen);
    assert.deepEqual([t.COMPOSITES, t.LINE_JOINS, t.LINE_CAPS, t.TEXT_ALIGNS],
      [['source-over', 'source-atop'], ['miter', 'round'], ['butt', 'round'], ['start', 'center']]);
  });
});

describe('the script from the project headers', async () => {
  const tables = run(await readCanvasOpsScript(ROOT));
  const platform = await readFile(path.join(ROOT, 'platform/web/platform.js'), 'utf8');

  test('every opcode is replayed by platform.js, and platform.js names no other', () => {
    const replayed = [...platform.matchAll(/case Op\.(\w+):/g)].map((m) => m[1]).sort();
    const named = new Set([...platform.matchAll(/\bOp\.(\w+)/g)].map((m) => m[1]));
    assert.deepEqual(replayed, Object.keys(tables.Op).sort());
    assert.deepEqual([...named].filter((name) => !(name in tables.Op)), []);
    assert.equal(new Set(Object.values(tables.Op)).size, Object.keys(tables.Op).length, 'opcodes are distinct');
  });

  test('each canvas enum text is one the 2D canvas accepts', () => {
    const accepted = {
      COMPOSITES: ['source-over', 'source-in', 'source-out', 'source-atop', 'destination-over', 'destination-in',
        'destination-out', 'destination-atop', 'lighter', 'copy', 'xor', 'multiply', 'screen', 'overlay'],
      LINE_JOINS: ['round', 'bevel', 'miter'],
      LINE_CAPS: ['butt', 'round', 'square'],
      TEXT_ALIGNS: ['start', 'end', 'left', 'right', 'center'],
    };
    for (const [name, texts] of Object.entries(accepted)) {
      for (const text of tables[name]) assert.ok(texts.includes(text), `${name}: '${text}'`);
    }
  });

  test('platform.js defines none of these itself', () => {
    assert.doesNotMatch(platform, /^const (Op|COMPOSITES|LINE_JOINS|LINE_CAPS|TEXT_ALIGNS)\b/m);
  });
});
