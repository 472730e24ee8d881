/*
 * Implements the fake JavaScript imports for native tests. Each orvjs_ function records its call
 * in the single Js instance or returns a value a test placed there. orvjs_flush decodes the flat
 * command array the way platform.js replays it: each op code is followed by a fixed number of
 * operands. While decoding, it tracks the selected image and a table of defined strings, and
 * records the remaining commands with their string operand resolved. orvjs_data_url and
 * orvjs_format_count stage text in a shared pending string that orvjs_take_text copies out, so a
 * take must follow the call that staged it.
 */
#include "platform/web/tests/fake_js.h"

#include <cstring>
#include <stdexcept>

#include "platform/web/js_imports.h"

namespace orvalith::web::fake {
namespace {

// Text staged for the next orvjs_take_text; it stays until another call overwrites it.
std::string pending;

// Must match the operand layout the queue writes. A value outside the listed ops falls through to
// the throw, so a bad op code stops the flush instead of misaligning every later command.
int operandCount(Op op) {
  switch (op) {
    case Op::Select: case Op::Rotate: case Op::GlobalAlpha: case Op::Composite: case Op::LineWidth:
    case Op::LineJoin: case Op::LineCap: case Op::FillColor: case Op::StrokeColor: case Op::FillGradient:
    case Op::StrokeGradient: case Op::FillPattern: case Op::Font: case Op::TextAlign:
      return 1;
    case Op::ResizeDisplay: case Op::Pattern: case Op::Translate: case Op::Scale: case Op::MoveTo: case Op::LineTo:
      return 2;
    case Op::CreateImage: case Op::DefineString: case Op::ColorStop: case Op::FillText: case Op::StrokeText:
      return 3;
    case Op::QuadraticCurveTo: case Op::Rect: case Op::FillRect:
      return 4;
    case Op::LinearGradient: case Op::RoundRect: case Op::DrawImage:
      return 5;
    case Op::SetTransform: case Op::BezierCurveTo: case Op::Arc:
      return 6;
    case Op::RadialGradient:
      return 7;
    case Op::Ellipse:
      return 8;
    case Op::ForgetStrings: case Op::Save: case Op::Restore: case Op::BeginPath: case Op::ClosePath:
    case Op::Fill: case Op::Stroke:
      return 0;
  }
  throw std::runtime_error("unknown op");
}

// Position of the string operand, or -1.
int stringOperand(Op op) {
  switch (op) {
    // The index is into the operands, not counting the op code itself.
    case Op::FillColor: case Op::StrokeColor: case Op::Font: case Op::FillText: case Op::StrokeText:
      return 0;
    case Op::ColorStop:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// Created on first use and shared by every import and test; tests clear it with reset().
Js& js() {
  static Js instance;
  return instance;
}

// Only the op codes of the replayed commands, in replay order.
std::vector<Op> Js::ops() const {
  std::vector<Op> out;
  for (const auto& r : replayed) out.push_back(r.op);
  return out;
}

}  // namespace orvalith::web::fake

using orvalith::web::Op;
using orvalith::web::fake::js;

extern "C" {

// Example: {MoveTo, 3, 4, Fill} gives MoveTo with args {3, 4}, moving i to 3, then Fill with no
// args, moving i to 4.
void orvjs_flush(const double* cmds, int count, const char* strings) {
  auto& j = js();
  ++j.flushes;
  j.calls.push_back("flush");
  int image = -1;  // every replay starts without a context, as in platform.js
  for (int i = 0; i < count;) {
    const auto op = static_cast<Op>(static_cast<int>(cmds[i]));
    const int n = orvalith::web::fake::operandCount(op);
    std::vector<double> args(cmds + i + 1, cmds + i + 1 + n);
    i += n + 1;
    // Select only changes which image later commands are tagged with; it is not recorded itself.
    if (op == Op::Select) {
      image = static_cast<int>(args[0]);
      continue;
    }
    // Operands are the id, a byte offset into strings and a byte length; a repeated id replaces
    // the earlier text.
    if (op == Op::DefineString) {
      ++j.definitions;
      j.strings[static_cast<int>(args[0])] =
          std::string(strings + static_cast<int>(args[1]), static_cast<std::size_t>(args[2]));
      continue;
    }
    // ForgetStrings is still recorded, and later references to the old ids resolve to the marker
    // text.
    if (op == Op::ForgetStrings) j.strings.clear();
    orvalith::web::fake::Replayed r{op, args, {}, image};
    if (const int s = orvalith::web::fake::stringOperand(op); s >= 0) {
      auto it = j.strings.find(static_cast<int>(args[static_cast<std::size_t>(s)]));
      // An id never defined, or forgotten, gives the marker, so a test can see a reference
      // platform.js could not resolve.
      r.text = it == j.strings.end() ? "<undefined string>" : it->second;
    }
    j.replayed.push_back(std::move(r));
  }
}

int orvjs_data_url(int image) {
  js().calls.push_back("data_url " + std::to_string(image));
  // Only the length is returned here; the text reaches the caller through orvjs_take_text.
  orvalith::web::fake::pending = js().dataUrl;
  return static_cast<int>(orvalith::web::fake::pending.size());
}

void orvjs_take_text(char* dst, int len) {
  js().calls.push_back("take " + std::to_string(len));
  // Copies exactly len bytes with no terminator; the caller passes the length returned earlier.
  std::memcpy(dst, orvalith::web::fake::pending.data(), static_cast<std::size_t>(len));
}

double orvjs_now() {
  ++js().nowReads;
  return js().now;
}

int orvjs_audio_open() { return 1; }

double orvjs_audio_now() {
  ++js().audioNowReads;
  return js().audioNow;
}

void orvjs_audio_gain(int, double) {}
void orvjs_audio_voice(int, double, double, double, double, double, int) {}
void orvjs_audio_noise(double, double, double, double) {}

double orvjs_random() { return 0.5; }

void orvjs_random_fill(double* dst, int count) {
  ++js().randomFills;
  // Every fill restarts at 0.0, so values stay predictable across refills.
  for (int i = 0; i < count; ++i) dst[i] = i / 100.0;
}

int orvjs_coarse_pointer() { return 0; }
int orvjs_reduced_motion() { return 0; }

// A layout that names every key by its code.
int orvjs_key_name(const char* code, int len, char* dst, int cap) {
  // The code itself is the name; it is copied only when it fits, and the length is returned either
  // way.
  if (len <= cap) std::memcpy(dst, code, static_cast<std::size_t>(len));
  return len;
}

int orvjs_fullscreen_available() { return 1; }
int orvjs_fullscreen() { return 0; }
void orvjs_set_fullscreen(int on) { js().calls.push_back("set_fullscreen " + std::to_string(on)); }

// As platform.js: into dst when the whole text fits, else pending.
int orvjs_format_count(double, char* dst, int cap) {
  js().calls.push_back("format_count " + std::to_string(cap));
  const std::string& text = js().countText;
  // Example: "1,234,567" is 9 bytes, so it fits cap 64 and goes to dst. A 65-byte text goes to
  // pending and is fetched with a take of 65.
  if (text.size() <= static_cast<std::size_t>(cap)) {
    std::memcpy(dst, text.data(), text.size());
  } else {
    orvalith::web::fake::pending = text;
  }
  return static_cast<int>(text.size());
}

void orvjs_timer_start(int id, double ms, int repeat) {
  // ms is truncated to an int in the record, giving "timer_start 1 2600 0".
  js().calls.push_back("timer_start " + std::to_string(id) + " " + std::to_string(static_cast<int>(ms)) + " " +
                       std::to_string(repeat));
}

void orvjs_timer_cancel(int id) { js().calls.push_back("timer_cancel " + std::to_string(id)); }

}  // extern "C"
