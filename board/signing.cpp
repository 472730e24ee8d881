/*
 * Puts the board's own signatures over libcrypto calls, and turns each failure the library reports
 * into std::runtime_error instead of returning a partly filled result.
 */
#include "board/signing.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "base/hex_text.h"

namespace orvalith::board {

Mac hmacSha256(std::span<const std::uint8_t> key, std::string_view message) {
  Mac mac{};
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(), &length) ||
      length != mac.size()) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return mac;
}

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  // The buffer has room for any digest EVP_Digest may write; only the first length bytes, checked
  // to be 32, are turned into hex.
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> md{};
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), md.data(), &length, EVP_sha256(), nullptr) || length != 32) {
    throw std::runtime_error("SHA-256 failed");
  }
  return hexOf(std::span<const std::uint8_t>(md.data(), length));
}

void randomBytes(std::span<std::uint8_t> out) {
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    throw std::runtime_error("no random bytes from the system");
  }
}

bool sameBytes(std::string_view a, std::string_view b) {
  // Sizes are compared first, so CRYPTO_memcmp only ever sees inputs of equal length; different
  // sizes return false at once.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace orvalith::board
