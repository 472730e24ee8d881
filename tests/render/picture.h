// Test helpers over the recording graphics: a comparable text form of what
// was drawn on one image, and access to the recorded context of an image.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/test/recording_graphics.h"

namespace orvalith::testing {

inline std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// "gradient:N" becomes the gradient's geometry and stops, so the same
// picture painted twice compares equal although its handles differ. (Built
// with += only: GCC 12 warns falsely on "literal" + std::string chains.)
inline std::string styleText(const RecordingGraphics& g, const std::string& style) {
  const std::string prefix = "gradient:";
  if (style.rfind(prefix, 0) != 0) return style;
  const RecordedGradient& gr = g.gradients.at(std::stoi(style.substr(prefix.size())));
  std::string out = gr.radial ? "radial(" : "linear(";
  for (double v : gr.geometry) {
    out += numberText(v);
    out += ' ';
  }
  for (const auto& [offset, css] : gr.stops) {
    out += '|';
    out += numberText(offset);
    out += ' ';
    out += css;
  }
  out += ')';
  return out;
}

// One line per recorded call with its operands and every piece of state that
// affects how it looks.
inline std::vector<std::string> pictureOf(const RecordingGraphics& g, ImageId image) {
  std::vector<std::string> lines;
  for (const DrawCall& c : g.images.at(image).ctx.calls) {
    std::string line = c.op;
    // A gradient's handle is its only operand; the style text below shows
    // what it paints.
    const bool gradientHandle = c.op == "setFillGradient" || c.op == "setStrokeGradient";
    for (double v : gradientHandle ? std::vector<double>{} : c.args) {
      line += ' ';
      line += numberText(v);
    }
    line += " '";
    line += c.text;
    line += "' fill=";
    line += styleText(g, c.fill);
    line += " stroke=";
    line += styleText(g, c.strokeStyle);
    line += " width=";
    line += numberText(c.lineWidth);
    line += " alpha=";
    line += numberText(c.alpha);
    line += " op=";
    line += std::to_string(static_cast<int>(c.composite));
    line += " m=";
    const Matrix& m = c.transform;
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
      line += numberText(v);
      line += ',';
    }
    lines.push_back(line);
  }
  return lines;
}

inline const RecordingCanvas& recorded(const RecordingGraphics& g, ImageId image) {
  return g.images.at(image).ctx;
}

// The image a data URL of the recording graphics names ("...base64,image7").
inline ImageId imageOfUrl(const std::string& url) {
  const auto at = url.rfind("image");
  return at == std::string::npos ? -1 : std::stoi(url.substr(at + 5));
}

}  // namespace orvalith::testing
