// Opcodes of the drawing command buffer. Each command is its opcode followed
// by a fixed number of f64 operands (the count is in the comment); strings are
// operands by their interned id. The JavaScript that replays the buffer gets
// its table from this enum (tools/canvas_ops_js.mjs writes it when the page
// is packaged): a value may be given only as an integer literal.
#pragma once

namespace orvalith::web {

enum class Op : int {
  Select = 1,        // 1: image whose context the following commands draw on
  CreateImage,       // 3: image, w, h
  ResizeDisplay,     // 2: pixel w, pixel h
  DefineString,      // 3: string id, byte offset, byte length (in the flush's string bytes)
  ForgetStrings,     // 0: every string id is free again
  LinearGradient,    // 5: gradient, x0, y0, x1, y1
  RadialGradient,    // 7: gradient, x0, y0, r0, x1, y1, r1
  ColorStop,         // 3: gradient, offset, colour string
  Pattern,           // 2: pattern, image
  Save,              // 0
  Restore,           // 0
  SetTransform,      // 6: a, b, c, d, e, f
  Translate,         // 2: x, y
  Rotate,            // 1: angle
  Scale,             // 2: x, y
  GlobalAlpha,       // 1: alpha
  Composite,         // 1: Composite enum value
  LineWidth,         // 1: width
  LineJoin,          // 1: LineJoin enum value
  LineCap,           // 1: LineCap enum value
  FillColor,         // 1: colour string
  StrokeColor,       // 1: colour string
  FillGradient,      // 1: gradient
  StrokeGradient,    // 1: gradient
  FillPattern,       // 1: pattern
  Font,              // 1: font string
  TextAlign,         // 1: TextAlign enum value
  BeginPath,         // 0
  ClosePath,         // 0
  MoveTo,            // 2: x, y
  LineTo,            // 2: x, y
  QuadraticCurveTo,  // 4: cx, cy, x, y
  BezierCurveTo,     // 6: c1x, c1y, c2x, c2y, x, y
  Arc,               // 6: x, y, r, a0, a1, anticlockwise
  Ellipse,           // 8: x, y, rx, ry, rotation, a0, a1, anticlockwise
  Rect,              // 4: x, y, w, h
  RoundRect,         // 5: x, y, w, h, r
  Fill,              // 0
  Stroke,            // 0
  FillRect,          // 4: x, y, w, h
  FillText,          // 3: text string, x, y
  StrokeText,        // 3: text string, x, y
  DrawImage,         // 5: image, x, y, w, h
};

}  // namespace orvalith::web
