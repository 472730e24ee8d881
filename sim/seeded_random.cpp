/*
 * Gives the integer draw and the daily-seed hash, which decodes UTF-8 into code points, splits
 * those above U+FFFF into surrogate pairs and folds each 16-bit unit, so text hashes as its UTF-16
 * code units.
 */
#include "sim/seeded_random.h"

#include <cmath>

namespace orvalith {

// range(a, b + 1) lies in [a, b + 1), so floor gives a to b: nextInt(1, 3) with next() 0.99 is
// floor(3.97) = 3.
int SeededRandom::nextInt(int a, int b) { return static_cast<int>(std::floor(range(a, b + 1.0))); }

namespace {

void mix(std::uint32_t& h, std::uint32_t unit) {
  h ^= unit;
  h *= 16777619u;
}

// Decodes one UTF-8 sequence starting at s[i]; malformed bytes count as one
// code point each (U+FFFD), as a browser's decoder would.
std::uint32_t decode(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  std::uint32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut short by the end of the text consumes only its lead byte.
  if (i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    // Only the lead byte is consumed, so the stray byte is decoded afresh next.
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::uint32_t fnv1a32(std::string_view utf8) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = decode(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 gives v 0xF600, mixed as units 0xD83D then 0xDE00.
      const std::uint32_t v = cp - 0x10000;
      mix(h, 0xD800 + (v >> 10));
      mix(h, 0xDC00 + (v & 0x3FF));
    } else {
      mix(h, cp);
    }
  }
  return h;
}

}  // namespace orvalith
