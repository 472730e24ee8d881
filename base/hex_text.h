// Bytes as hexadecimal text and single hexadecimal digits: the board's ids,
// signatures, escapes in paths and byte literals, and escapes in stored JSON.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvalith {

// Two lower-case digits per byte.
std::string hexOf(std::span<const std::uint8_t> bytes);

// The value of one hexadecimal digit (either case), or -1.
int hexDigitValue(char c);

}  // namespace orvalith
