// Bytes to base64 text and back: the RFC 4648 vectors both ways, every byte
// value through a round trip, and the texts that must be refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base64.h"

namespace orvalith {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64Encode(bytesOf(plain)), encoded) << plain;
    EXPECT_EQ(base64Decode(encoded), bytesOf(plain)) << encoded;
  }
}

TEST(Base64, EveryByteValueSurvivesARoundTripAtEveryPadding) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  for (std::size_t cut = 0; cut < 3; ++cut) {
    const std::vector<std::uint8_t> bytes(all.begin(), all.end() - static_cast<std::ptrdiff_t>(cut));
    const std::string text = base64Encode(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(base64Decode(text), bytes);
  }
}

TEST(Base64, RefusesTextItCouldNotHaveWritten) {
  for (const char* text : {"Zg=", "Zm9", "Zm9v!A==", "Zm 9v", "Zg==Zm9v", "Z===", "Zh==", "Zm9=", "====", "Zm=v"}) {
    EXPECT_FALSE(base64Decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace orvalith
