// The few cryptographic pieces the board needs, from OpenSSL's libcrypto:
// HMAC-SHA256 to sign tickets, SHA-256 to know a file sent again, the system's random bytes for ticket ids and
// the secret, and a comparison whose time does not depend on the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvalith::board {

using Mac = std::array<std::uint8_t, 32>;

Mac hmacSha256(std::span<const std::uint8_t> key, std::string_view message);

// The SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

// Fills out from the operating system's random source; throws
// std::runtime_error when it fails.
void randomBytes(std::span<std::uint8_t> out);

// a == b, in a time that depends only on their sizes.
bool sameBytes(std::string_view a, std::string_view b);

}  // namespace orvalith::board
