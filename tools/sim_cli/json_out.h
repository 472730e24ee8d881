// Just enough JSON writing for the simulator's one-line records. Numbers are
// written in their shortest form that reads back as the same double, so the
// output is both exact and byte-stable, across runs and across the native and
// WebAssembly builds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalith::simcli {

// Shortest round-trip text of v; "null" for NaN and infinities, which JSON
// cannot express.
std::string jsonNumber(double v);
// v quoted, with quotes, backslashes and control characters escaped. Bytes
// from 0x80 up pass through unchanged.
std::string jsonString(std::string_view v);

// One JSON object built member by member, in call order.
class JsonObject {
 public:
  JsonObject& number(std::string_view key, double v);
  JsonObject& integer(std::string_view key, std::int64_t v);
  JsonObject& boolean(std::string_view key, bool v);
  JsonObject& string(std::string_view key, std::string_view v);
  // A string, or null when v is null.
  JsonObject& stringOrNull(std::string_view key, const char* v);
  // A value that is already JSON text (an array or a nested object).
  JsonObject& raw(std::string_view key, std::string_view json);
  // The object as it stands, closed.
  std::string str() const { return text_ + "}"; }

 private:
  void key(std::string_view k);
  std::string text_ = "{";
};

}  // namespace orvalith::simcli
