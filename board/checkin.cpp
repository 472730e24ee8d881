/*
 * Turns a check-in's JSON body into a CheckIn, or nothing with a reason for the client; serverMs
 * is left for the caller to stamp.
 */
#include "board/checkin.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/hex_text.h"
#include "replay/replay_format.h"

namespace orvalith::board {

namespace {

using Json = nlohmann::json;

// A whole number from 0 to max, however the JSON wrote it.
std::optional<std::uint64_t> wholeAt(const Json& j, const char* name, double max) {
  // Read as a double, so 5 and 5.0 pass while 5.5, negatives and values above max do not; the
  // negated test also fails NaN.
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!(v >= 0 && v <= max) || v != std::floor(v)) return std::nullopt;
  return static_cast<std::uint64_t>(v);
}

std::optional<std::uint64_t> digestOf(const Json& j) {
  const auto it = j.find("digest");
  if (it == j.end() || !it->is_string()) return std::nullopt;
  const std::string& text = it->get_ref<const std::string&>();
  // Exactly 16 lower-case hex digits, most significant first: "00000000000000ff" gives 255; upper
  // case is refused though hexDigitValue takes it.
  if (text.size() != 16) return std::nullopt;
  std::uint64_t d = 0;
  for (const char c : text) {
    const int v = hexDigitValue(c);
    if (v < 0 || (c >= 'A' && c <= 'F')) return std::nullopt;
    d = d << 4 | static_cast<std::uint64_t>(v);
  }
  return d;
}

}  // namespace

std::optional<CheckIn> parseCheckIn(std::string_view body, std::string& error) {
  // Without exceptions, text that is not JSON parses to a discarded value, which is not an object
  // and so gets the first refusal.
  const Json j = Json::parse(body.begin(), body.end(), nullptr, false);
  if (!j.is_object()) {
    error = "a check-in is a JSON object";
    return std::nullopt;
  }
  CheckIn c;
  const auto frame = wholeAt(j, "frame", static_cast<double>(REPLAY_MAX_FRAMES));
  const auto time = j.find("time");
  // Two days: far beyond any run that is played, and far below what a
  // 64-bit integer holds.
  const auto recorded = wholeAt(j, "recordedMs", 2 * 86400000.0);
  const auto digest = digestOf(j);
  // The frame counts the frame just shown, so it is at least 1; time need not be whole, so it is
  // checked apart below.
  if (!frame || *frame == 0 || time == j.end() || !time->is_number() || !recorded || !digest) {
    error = "a check-in has a frame, a time, recordedMs and a digest";
    return std::nullopt;
  }
  c.time = time->get<double>();
  if (!(c.time >= 0 && c.time <= REPLAY_MAX_GAME_SECONDS)) {
    error = "a check-in's time is the run's game time in seconds";
    return std::nullopt;
  }
  c.frame = *frame;
  c.recordedMs = static_cast<std::int64_t>(*recorded);
  c.digest = *digest;
  return c;
}

}  // namespace orvalith::board
