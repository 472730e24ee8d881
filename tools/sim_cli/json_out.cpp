/*
 * Writes JSON text for the simulator's records. jsonNumber and jsonString turn single values into
 * tokens, and JsonObject appends "key":value members to a text that starts as "{", with str()
 * adding the closing brace. Members keep call order, and duplicate keys are not checked.
 */
#include "tools/sim_cli/json_out.h"

#include <charconv>
#include <cmath>

#include "base/number_text.h"

namespace orvalith::simcli {

std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  // The shortest text that parses back to exactly v, the same in every
  // build; JSON accepts every form it produces.
  return shortestDecimal(v);
}

std::string jsonString(std::string_view v) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(v.size() + 2);
  out += '"';
  for (const char ch : v) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += HEX[c >> 4];
          out += HEX[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

void JsonObject::key(std::string_view k) {
  // text_ is "{" alone until the first member, so a size above 1 means a member is already there
  // and a comma must come first.
  if (text_.size() > 1) text_ += ',';
  text_ += jsonString(k);
  text_ += ':';
}

JsonObject& JsonObject::number(std::string_view k, double v) {
  key(k);
  text_ += jsonNumber(v);
  return *this;
}

JsonObject& JsonObject::integer(std::string_view k, std::int64_t v) {
  key(k);
  // The longest int64 text, "-9223372036854775808", is 20 characters, so to_chars always fits in
  // 24 bytes.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  text_.append(buf, res.ptr);
  return *this;
}

JsonObject& JsonObject::boolean(std::string_view k, bool v) {
  key(k);
  text_ += v ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::string(std::string_view k, std::string_view v) {
  key(k);
  text_ += jsonString(v);
  return *this;
}

JsonObject& JsonObject::stringOrNull(std::string_view k, const char* v) {
  key(k);
  text_ += v ? jsonString(v) : "null";
  return *this;
}

JsonObject& JsonObject::raw(std::string_view k, std::string_view json) {
  key(k);
  // The text goes in unchecked, so the caller must pass valid JSON.
  text_ += json;
  return *this;
}

}  // namespace orvalith::simcli
