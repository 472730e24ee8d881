/*
 * Records drawing calls for tests: each context method first updates the canvas state it sets,
 * then record appends a DrawCall holding a snapshot of that state. RecordingGraphics keeps one
 * canvas per image handle and hands out image, gradient and pattern handles from separate
 * counters. A display resize resets the display's state and logs an entry in the same call list,
 * keeping draws around it in order.
 */
#include "platform/test/recording_graphics.h"

#include <cmath>

namespace orvalith::testing {

// Join, cap, font and text align are not snapshotted; tests see them only as the args or text of
// their own set calls.
void RecordingCanvas::record(std::string op, std::vector<double> args, std::string text) {
  DrawCall c;
  c.op = std::move(op);
  c.args = std::move(args);
  c.text = std::move(text);
  c.transform = state.m;
  c.alpha = state.alpha;
  c.fill = state.fill;
  c.strokeStyle = state.strokeStyle;
  c.lineWidth = state.lineWidth;
  c.composite = state.composite;
  calls.push_back(std::move(c));
}

// Pushed before recording, so the save entry carries the state being saved.
void RecordingCanvas::save() {
  stack_.push_back(state);
  record("save", {});
}

// An unmatched restore keeps the current state but is still recorded.
void RecordingCanvas::restore() {
  if (!stack_.empty()) {
    state = stack_.back();
    stack_.pop_back();
  }
  record("restore", {});
}

void RecordingCanvas::setTransform(double a, double b, double c, double d, double e, double f) {
  state.m = {a, b, c, d, e, f};
  record("setTransform", {a, b, c, d, e, f});
}

// times puts the new step first, so it acts in user space: after scale(2, 2), translate(3, 4)
// gives e=6, f=8, mapping (0, 0) to (6, 8).
void RecordingCanvas::translate(double x, double y) {
  state.m = state.m.times({1, 0, 0, 1, x, y});
  record("translate", {x, y});
}

// For angle π/2 the factor is {0, 1, -1, 0}, so from the identity apply maps (1, 0) to (0, 1).
void RecordingCanvas::rotate(double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  state.m = state.m.times({c, s, -s, c, 0, 0});
  record("rotate", {angle});
}

void RecordingCanvas::scale(double x, double y) {
  state.m = state.m.times({x, 0, 0, y, 0, 0});
  record("scale", {x, y});
}

void RecordingCanvas::setGlobalAlpha(double alpha) {
  state.alpha = alpha;
  record("setGlobalAlpha", {alpha});
}

// Enums are stored as their value cast to double, so a test compares args[0] with
// static_cast<double> of the enum.
void RecordingCanvas::setComposite(Composite op) {
  state.composite = op;
  record("setComposite", {static_cast<double>(op)});
}

void RecordingCanvas::setLineWidth(double w) {
  state.lineWidth = w;
  record("setLineWidth", {w});
}

void RecordingCanvas::setLineJoin(LineJoin j) {
  state.join = j;
  record("setLineJoin", {static_cast<double>(j)});
}

void RecordingCanvas::setLineCap(LineCap c) {
  state.cap = c;
  record("setLineCap", {static_cast<double>(c)});
}

void RecordingCanvas::setFillColor(std::string_view css) {
  state.fill = std::string(css);
  record("setFillColor", {}, std::string(css));
}

void RecordingCanvas::setStrokeColor(std::string_view css) {
  state.strokeStyle = std::string(css);
  record("setStrokeColor", {}, std::string(css));
}

// After setFillGradient(3), this and later calls carry fill "gradient:3" until the fill is set
// again, restored or reset.
void RecordingCanvas::setFillGradient(GradientId g) {
  state.fill = "gradient:" + std::to_string(g);
  record("setFillGradient", {static_cast<double>(g)});
}

void RecordingCanvas::setStrokeGradient(GradientId g) {
  state.strokeStyle = "gradient:" + std::to_string(g);
  record("setStrokeGradient", {static_cast<double>(g)});
}

void RecordingCanvas::setFillPattern(PatternId p) {
  state.fill = "pattern:" + std::to_string(p);
  record("setFillPattern", {static_cast<double>(p)});
}

void RecordingCanvas::setFont(std::string_view css) {
  state.font = std::string(css);
  record("setFont", {}, std::string(css));
}

void RecordingCanvas::setTextAlign(TextAlign a) {
  state.align = a;
  record("setTextAlign", {static_cast<double>(a)});
}

// Path calls change no state; their args are user-space points, mapped to pixels with the call's
// transform through Matrix::apply.
void RecordingCanvas::beginPath() { record("beginPath", {}); }
void RecordingCanvas::closePath() { record("closePath", {}); }
void RecordingCanvas::moveTo(double x, double y) { record("moveTo", {x, y}); }
void RecordingCanvas::lineTo(double x, double y) { record("lineTo", {x, y}); }
void RecordingCanvas::quadraticCurveTo(double cx, double cy, double x, double y) {
  record("quadraticCurveTo", {cx, cy, x, y});
}
void RecordingCanvas::bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  record("bezierCurveTo", {c1x, c1y, c2x, c2y, x, y});
}
void RecordingCanvas::arc(double x, double y, double r, double a0, double a1, bool anticlockwise) {
  record("arc", {x, y, r, a0, a1, anticlockwise ? 1.0 : 0.0});
}
void RecordingCanvas::ellipse(double x, double y, double rx, double ry, double rotation, double a0, double a1,
                              bool anticlockwise) {
  record("ellipse", {x, y, rx, ry, rotation, a0, a1, anticlockwise ? 1.0 : 0.0});
}
void RecordingCanvas::rect(double x, double y, double w, double h) { record("rect", {x, y, w, h}); }
void RecordingCanvas::roundRect(double x, double y, double w, double h, double r) {
  record("roundRect", {x, y, w, h, r});
}
void RecordingCanvas::fill() { record("fill", {}); }
void RecordingCanvas::stroke() { record("stroke", {}); }
void RecordingCanvas::fillRect(double x, double y, double w, double h) { record("fillRect", {x, y, w, h}); }
void RecordingCanvas::fillText(std::string_view text, double x, double y) {
  record("fillText", {x, y}, std::string(text));
}
void RecordingCanvas::strokeText(std::string_view text, double x, double y) {
  record("strokeText", {x, y}, std::string(text));
}
void RecordingCanvas::drawImage(ImageId image, double x, double y, double w, double h) {
  record("drawImage", {static_cast<double>(image), x, y, w, h});
}

// Pointers into calls; recording more or clear() can invalidate them.
std::vector<const DrawCall*> RecordingCanvas::paints() const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : calls) {
    if (c.op == "fill" || c.op == "stroke" || c.op == "fillRect" || c.op == "fillText" || c.op == "strokeText" ||
        c.op == "drawImage") {
      out.push_back(&c);
    }
  }
  return out;
}

std::vector<const DrawCall*> RecordingCanvas::named(std::string_view op) const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : calls) {
    if (c.op == op) out.push_back(&c);
  }
  return out;
}

// The display exists at 0 × 0 from the start, so display() works before any resizeDisplay.
RecordingGraphics::RecordingGraphics() { images[DISPLAY] = RecordedImage{}; }

// Handles count up from 1 and are never reused.
ImageId RecordingGraphics::createImage(int w, int h) {
  const ImageId id = nextImage_++;
  RecordedImage& img = images[id];
  img.w = w;
  img.h = h;
  return id;
}

// std::map::at throws std::out_of_range for an unknown handle.
Canvas2D& RecordingGraphics::context(ImageId image) { return images.at(image).ctx; }

std::string RecordingGraphics::toDataUrl(ImageId image) {
  ++dataUrls;
  // Stands in for the PNG: names the image so tests can tell images apart.
  return "data:image/png;base64,image" + std::to_string(image);
}

PatternId RecordingGraphics::createPattern(ImageId image) {
  const PatternId id = nextPattern_++;
  patterns[id] = image;
  return id;
}

// geometry keeps the coordinates in call order: four for linear, six for radial.
GradientId RecordingGraphics::createLinearGradient(double x0, double y0, double x1, double y1) {
  const GradientId id = nextGradient_++;
  gradients[id] = {false, {x0, y0, x1, y1}, {}};
  return id;
}

GradientId RecordingGraphics::createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1) {
  const GradientId id = nextGradient_++;
  gradients[id] = {true, {x0, y0, r0, x1, y1, r1}, {}};
  return id;
}

// Stops stay in the order added, unsorted by offset.
void RecordingGraphics::addColorStop(GradientId g, double offset, std::string_view css) {
  gradients.at(g).stops.emplace_back(offset, std::string(css));
}

// Resets state as resizing a browser canvas does; earlier calls and the save stack remain.
void RecordingGraphics::resizeDisplay(int pixelW, int pixelH) {
  RecordedImage& d = images.at(DISPLAY);
  d.w = pixelW;
  d.h = pixelH;
  d.ctx.state = RecordingCanvas::State{};
  // Pushed without record, so its snapshot has identity transform, alpha 1, line width 1 and empty
  // fill and stroke styles.
  d.ctx.calls.push_back({"resizeDisplay", {static_cast<double>(pixelW), static_cast<double>(pixelH)}, {}, {}, 1, {}, {}, 1, Composite::SourceOver});
}

}  // namespace orvalith::testing
