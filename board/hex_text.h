// Bytes as hexadecimal text and single hexadecimal digits, for the board's
// ids, signatures, escapes in paths and PostgreSQL's byte literals.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvalith::board {

// Two lower-case digits per byte.
std::string hexOf(std::span<const std::uint8_t> bytes);

// The value of one hexadecimal digit (either case), or -1.
int hexDigitValue(char c);

}  // namespace orvalith::board
