#include "progress/browser_json.h"

#include <cmath>
#include <cstdlib>

#include "base/hex_text.h"

namespace orvalith {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNumberChar(char c) { return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, the whole token.
bool isJsonNumber(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto digits = [&] {
    const std::size_t start = i;
    while (i < n && isDigit(s[i])) ++i;
    return i > start;
  };
  if (i < n && s[i] == '-') ++i;
  if (i < n && s[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < n && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

bool overflows(std::string_view token) {
  if (!isJsonNumber(token)) return false;
  // strtod needs a terminated copy; the program never changes the C locale,
  // so '.' is the decimal point here as JSON wants.
  const std::string copy(token);
  return std::isinf(std::strtod(copy.c_str(), nullptr));
}

constexpr std::size_t ESCAPE_LENGTH = 6;  // \uXXXX

// The UTF-16 code unit of the \uXXXX escape at s[i], or -1 when there is none.
int escapedUnit(std::string_view s, std::size_t i) {
  if (i + ESCAPE_LENGTH > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = i + 2; k < i + ESCAPE_LENGTH; ++k) {
    const int h = hexDigitValue(s[k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

// Outside strings nlohmann refuses this control byte as the browser refuses
// a NUL; a NUL itself would end nlohmann's reading there, successfully.
constexpr char REFUSED_OUTSIDE_STRINGS = '\x01';

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string asStrictJson(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (inString) {
      const int unit = escapedUnit(text, i);
      if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(text, i + ESCAPE_LENGTH))) {
        out.append(text.substr(i, 2 * ESCAPE_LENGTH));
        i += 2 * ESCAPE_LENGTH;
        continue;
      }
      if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
        out += "\\ufffd";
        i += ESCAPE_LENGTH;
        continue;
      }
      if (c == '\\' && i + 1 < text.size()) {
        out.append(text.substr(i, 2));
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      out += c;
      ++i;
    } else if (c == '-' || isDigit(c)) {
      std::size_t end = i;
      while (end < text.size() && isNumberChar(text[end])) ++end;
      const std::string_view token = text.substr(i, end - i);
      if (overflows(token)) {
        out += "null";
      } else {
        out.append(token);
      }
      i = end;
    } else if (c == '\0') {
      out += REFUSED_OUTSIDE_STRINGS;
      ++i;
    } else {
      if (c == '"') inString = true;
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace orvalith
