/*
 * Implements WebCanvas with two records: state_ holds what the caller asked for, and sent_ holds
 * the transform the browser context holds. A command is queued only when it changes something.
 * Transforms are composed in state_ and emitted by sendTransform just before a draw or path op.
 * Transform calls go as made while a path is open, while the transform is unknown, or when
 * composing fails. save keeps a local snapshot when it can, so that restore reissues only the
 * differing settings through the setters; otherwise it sends Save and Restore. reset and
 * forgetStrings must be called whenever the browser resets the context or the queue forgets its
 * strings.
 */
#include "platform/web/web_canvas.h"

#include <cmath>

namespace orvalith::web {

namespace {

// The canvas's defaults, sent when a restore must bring them back.
constexpr const char* DEFAULT_COLOR = "#000000";
constexpr const char* DEFAULT_FONT = "10px sans-serif";

}  // namespace

WebCanvas::WebCanvas(CommandBuffer& queue, ImageId image) : q_(queue), image_(image) { saved_.reserve(8); }

// sent_ returns to the default matrix, matching a fresh context; dropping the snapshots makes a
// later restore a no-op.
void WebCanvas::reset() {
  state_ = State{};
  sent_ = CanvasMatrix{};
  sentKnown_ = true;
  pathOpen_ = false;
  saved_.clear();
}

// Only colours and fonts are string ids; gradient and pattern ids are left alone. DEFAULT survives
// because it is interned anew whenever it is sent.
void WebCanvas::forgetStrings() {
  auto forget = [](int& id) {
    if (id != DEFAULT) id = UNKNOWN;
  };
  if (state_.fill.op == Op::FillColor) forget(state_.fill.id);
  if (state_.stroke.op == Op::FillColor) forget(state_.stroke.id);
  forget(state_.font);
}

// A restore could not reissue a setting known only as UNKNOWN, so save must then go to the
// browser.
bool WebCanvas::settingsKnown() const {
  return state_.fill.id != UNKNOWN && state_.stroke.id != UNKNOWN && state_.font != UNKNOWN;
}

void WebCanvas::save() {
  // Kept here only where restore can put everything back by itself.
  const bool toBrowser = pathOpen_ || !state_.transformKnown || !settingsKnown();
  if (toBrowser) {
    // The transform is sent first, so the browser saves what the caller had; restore assigns
    // exactly that to sent_.
    sendTransform();
    send(Op::Save);
  }
  // Every save pushes a snapshot, even when sent, so restore can update state_ and knows whether
  // Restore must go out.
  saved_.push_back({state_, toBrowser});
}

void WebCanvas::restore() {
  if (saved_.empty()) return;  // the canvas ignores an unmatched restore
  const Saved s = saved_.back();
  saved_.pop_back();
  if (s.sent) {
    send(Op::Restore);
    // The browser now holds the saved state, so both the request and the sent transform take it.
    state_ = s.state;
    sent_ = s.state.transform;
    sentKnown_ = s.state.transformKnown;
    return;
  }
  // Runs the setters against state_, so only differences are queued; the transform is only
  // recorded, not sent.
  restoreSettings(s.state);
  // A saved transform is always known; it is sent when next needed.
  state_.transform = s.state.transform;
  // A local snapshot is taken only when transformKnown was true.
  state_.transformKnown = true;
}

void WebCanvas::sendTransform() {
  // While unknown, the browser already holds the transform from calls sent as made. Example: a
  // repeated setTransform(2,0,0,2,0,0) before a draw sends nothing, as sent_ already equals it.
  if (!state_.transformKnown || (sentKnown_ && sent_ == state_.transform)) return;
  const CanvasMatrix& m = state_.transform;
  send(Op::SetTransform, m.a, m.b, m.c, m.d, m.e, m.f);
  sent_ = m;
  sentKnown_ = true;
}

template <typename Follow, typename... Operands>
void WebCanvas::transformCall(Follow follow, Op op, Operands... operands) {
  // Fast path: compose locally; follow returns false when the result cannot be held.
  if (!pathOpen_ && state_.transformKnown) {
    CanvasMatrix m = state_.transform;
    if (follow(m)) {
      state_.transform = m;
      return;
    }
  }
  // The pending transform goes first, so the browser call applies to the one the caller had.
  sendTransform();
  send(op, operands...);
  CanvasMatrix m = sent_;
  // Once unknown, the transform stays unknown until a setTransform that can be built or a restore.
  const bool known = sentKnown_ && follow(m);
  sent_ = m;
  sentKnown_ = known;
  state_.transform = m;
  state_.transformKnown = known;
}

void WebCanvas::setTransform(double a, double b, double c, double d, double e, double f) {
  CanvasMatrix m;
  // Example: setTransform(2,0,0,2,0,0) then translate(10,20) composes to e=20, f=40 with nothing
  // sent yet.
  if (!pathOpen_ && CanvasMatrix::of(a, b, c, d, e, f, m)) {
    state_.transform = m;
    state_.transformKnown = true;
    return;
  }
  // Sent as made, from the transform the caller had asked for before it.
  sendTransform();
  send(Op::SetTransform, a, b, c, d, e, f);
  // When the matrix cannot be built, later draws send no SetTransform, since the browser already
  // holds the call.
  const bool known = CanvasMatrix::of(a, b, c, d, e, f, m);
  sent_ = m;
  sentKnown_ = known;
  state_.transform = m;
  state_.transformKnown = known;
}

void WebCanvas::translate(double x, double y) {
  transformCall([x, y](CanvasMatrix& m) { return m.translate(x, y); }, Op::Translate, x, y);
}

void WebCanvas::scale(double x, double y) {
  transformCall([x, y](CanvasMatrix& m) { return m.scale(x, y); }, Op::Scale, x, y);
}

void WebCanvas::rotate(double angle) {
  // The browser's sine and cosine are its own: a rotated transform is not followed.
  transformCall([](CanvasMatrix&) { return false; }, Op::Rotate, angle);
}

void WebCanvas::setGlobalAlpha(double alpha) {
  // The canvas ignores an alpha outside 0..1 (or not a number).
  if (!(alpha >= 0 && alpha <= 1) || alpha == state_.alpha) return;
  state_.alpha = alpha;
  send(Op::GlobalAlpha, alpha);
}

void WebCanvas::setComposite(Composite op) {
  if (op == state_.composite) return;
  state_.composite = op;
  send(Op::Composite, static_cast<int>(op));
}

void WebCanvas::setLineWidth(double w) {
  // The canvas ignores a width that is not positive and finite.
  if (!(std::isfinite(w) && w > 0) || w == state_.lineWidth) return;
  state_.lineWidth = w;
  send(Op::LineWidth, w);
}

void WebCanvas::setLineJoin(LineJoin j) {
  if (j == state_.join) return;
  state_.join = j;
  send(Op::LineJoin, static_cast<int>(j));
}

void WebCanvas::setLineCap(LineCap c) {
  if (c == state_.cap) return;
  state_.cap = c;
  send(Op::LineCap, static_cast<int>(c));
}

void WebCanvas::setStyle(Style& current, Style wanted, bool fillSide) {
  // A gradient's id names a new gradient in every frame, so it is always sent.
  if (wanted.op != Op::FillGradient && current == wanted) return;
  current = wanted;
  // current keeps DEFAULT rather than the interned id, so it still compares equal to a fresh
  // State.
  if (wanted.op == Op::FillColor && wanted.id == DEFAULT) wanted.id = q_.intern(DEFAULT_COLOR);
  Op op = wanted.op;
  // The stroke side turns FillColor into StrokeColor and any other style into StrokeGradient.
  if (!fillSide) op = op == Op::FillColor ? Op::StrokeColor : Op::StrokeGradient;
  send(op, wanted.id);
}

void WebCanvas::setFillColor(std::string_view css) { setStyle(state_.fill, {Op::FillColor, q_.intern(css)}, true); }
void WebCanvas::setStrokeColor(std::string_view css) {
  setStyle(state_.stroke, {Op::FillColor, q_.intern(css)}, false);
}
void WebCanvas::setFillGradient(GradientId g) { setStyle(state_.fill, {Op::FillGradient, g}, true); }
void WebCanvas::setStrokeGradient(GradientId g) { setStyle(state_.stroke, {Op::FillGradient, g}, false); }
void WebCanvas::setFillPattern(PatternId p) { setStyle(state_.fill, {Op::FillPattern, p}, true); }

void WebCanvas::setFont(std::string_view css) {
  const int id = q_.intern(css);
  // Compared by id, so the font is not resent when its id matches the one in force.
  if (id == state_.font) return;
  state_.font = id;
  send(Op::Font, id);
}

void WebCanvas::setTextAlign(TextAlign a) {
  if (a == state_.align) return;
  state_.align = a;
  send(Op::TextAlign, static_cast<int>(a));
}

void WebCanvas::restoreSettings(const State& to) {
  setGlobalAlpha(to.alpha);
  setComposite(to.composite);
  setLineWidth(to.lineWidth);
  setLineJoin(to.join);
  setLineCap(to.cap);
  // Checked here because setStyle always resends a gradient, even one already in force.
  if (!(to.fill == state_.fill)) setStyle(state_.fill, to.fill, true);
  if (!(to.stroke == state_.stroke)) setStyle(state_.stroke, to.stroke, false);
  // Handled inline because DEFAULT must be sent as DEFAULT_FONT, while state_ keeps DEFAULT.
  if (to.font != state_.font) {
    state_.font = to.font;
    send(Op::Font, to.font == DEFAULT ? q_.intern(DEFAULT_FONT) : to.font);
  }
  setTextAlign(to.align);
}

void WebCanvas::beginPath() {
  // pathOpen_ is set by every path op, so this skips only when no segment was added since the last
  // beginPath.
  if (!pathOpen_) return;  // already empty
  send(Op::BeginPath);
  pathOpen_ = false;
}

}  // namespace orvalith::web
