/*
 * Turns each byte into two hex digits, high nibble first, and reads one digit back in either case.
 */
#include "base/hex_text.h"

namespace orvalith {

std::string hexOf(std::span<const std::uint8_t> bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    // Byte 0xa7 writes 'a' from b >> 4, then '7' from b & 15.
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace orvalith
