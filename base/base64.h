// Bytes as text and back, in the standard base64 alphabet with padding
// (RFC 4648, section 4): how binary data (a replay) is kept in storage that
// holds only text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvalith {

// Four characters for every three bytes, the last group padded with "=".
std::string base64Encode(std::span<const std::uint8_t> bytes);

// The bytes of text written by base64Encode. Nothing for any other text: a
// character outside the alphabet, a length that is no multiple of four,
// padding anywhere but at the end, or pad bits that are not zero (so every
// byte sequence has exactly one text).
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace orvalith
