// Writes the drawing queue's numbers for the JavaScript that replays them,
// from their one source in C++: the opcodes of platform/web/canvas_ops.h and
// the canvas enums of platform/canvas.h, whose values index the canvas texts
// of the same name in kebab case (Composite::SourceAtop is 'source-atop').
// tools/package_web.mjs puts the result before platform.js in the module
// script, so the two sides cannot drift apart.
import { readFile } from 'node:fs/promises';
import path from 'node:path';

export const OPS_HEADER = 'platform/web/canvas_ops.h';
export const CANVAS_HEADER = 'platform/canvas.h';

// The JavaScript array of texts for each canvas enum, by C++ enum name.
export const TEXT_TABLES = [
  ['Composite', 'COMPOSITES'],
  ['LineJoin', 'LINE_JOINS'],
  ['LineCap', 'LINE_CAPS'],
  ['TextAlign', 'TEXT_ALIGNS'],
];

// [name, value] of each enumerator of `enum class <name>` in source, in
// order, numbered as C++ numbers them. Only integer literals may be given
// as values: anything else would need a C++ compiler to read.
export function cppEnum(source, name, file) {
  const body = new RegExp(`enum\\s+class\\s+${name}\\b[^{;]*\\{([^}]*)\\}`).exec(source)?.[1];
  if (body === undefined) throw new Error(`${file}: no enum class ${name}`);
  const items = body.replace(/\/\/[^\n]*/g, '').replace(/\/\*[\s\S]*?\*\//g, '')
    .split(',').map((item) => item.trim()).filter(Boolean);
  let next = 0;
  return items.map((item) => {
    const m = /^([A-Za-z_]\w*)\s*(?:=\s*(.+))?$/.exec(item);
    if (!m) throw new Error(`${file}: enum ${name}: cannot read "${item}"`);
    if (m[2] !== undefined) {
      if (!/^\d+$/.test(m[2].trim())) throw new Error(`${file}: enum ${name}: ${m[1]} = ${m[2]} is not an integer literal`);
      next = Number(m[2]);
    }
    return [m[1], next++];
  });
}

const kebab = (name) => name.replace(/([a-z0-9])([A-Z])/g, '$1-$2').toLowerCase();

// The script, from the texts of the two headers.
export function canvasOpsScript(opsSource, canvasSource) {
  const ops = cppEnum(opsSource, 'Op', OPS_HEADER);
  const lines = [
    `// Written by tools/canvas_ops_js.mjs from ${OPS_HEADER} and ${CANVAS_HEADER}.`,
    '',
    '// Opcodes of the drawing queue.',
    'const Op = Object.freeze({',
    ...ops.map(([name, value]) => `  ${name}: ${value},`),
    '});',
    '',
    '// Canvas enum texts, indexed by the C++ enum values.',
  ];
  for (const [cppName, jsName] of TEXT_TABLES) {
    const values = cppEnum(canvasSource, cppName, CANVAS_HEADER);
    values.forEach(([name, value], i) => {
      if (value !== i) throw new Error(`${CANVAS_HEADER}: enum ${cppName}: ${name} must be ${i} to index a table`);
    });
    lines.push(`const ${jsName} = [${values.map(([name]) => `'${kebab(name)}'`).join(', ')}];`);
  }
  return `${lines.join('\n')}\n`;
}

// The script from the headers of the project at root.
export async function readCanvasOpsScript(root) {
  const [ops, canvas] = await Promise.all([OPS_HEADER, CANVAS_HEADER].map((f) => readFile(path.join(root, f), 'utf8')));
  return canvasOpsScript(ops, canvas);
}
