// A stand-in for the JavaScript platform layer, for native tests of the web
// layer's C++ half: it decodes every flushed drawing queue the way
// platform.js replays it and records the other imports.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/web/canvas_ops.h"

namespace orvalith::web::fake {

struct Replayed {
  Op op;
  std::vector<double> args;  // operands as queued (string ids included)
  std::string text;          // the string operand resolved, if the op has one
  int image = -1;            // the context selected when it was replayed
};

struct Js {
  std::vector<Replayed> replayed;  // every command but Select and DefineString
  int flushes = 0;
  int definitions = 0;             // DefineString commands seen
  std::map<int, std::string> strings;
  std::vector<std::string> calls;  // the other imports, in order ("data_url 3", "timer_start 1 15 1", "format_count 64")
  std::string dataUrl = "data:image/png;base64,AAAA";
  std::string countText = "1,234,567";  // what orvjs_format_count gives, whatever the number
  double now = 0;         // what orvjs_now gives
  int nowReads = 0;       // orvjs_now calls
  double audioNow = 0;    // what orvjs_audio_now gives
  int audioNowReads = 0;  // orvjs_audio_now calls
  int randomFills = 0;    // orvjs_random_fill calls; each fills with 0.0, 0.01, 0.02, ...

  void reset() { *this = Js{}; }
  std::vector<Op> ops() const;
};

// The one fake, because imports are plain C functions.
Js& js();

}  // namespace orvalith::web::fake
