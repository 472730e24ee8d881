/*
 * Checks that cssNumber writes a double as the shortest text that strtod reads back to the same
 * value, and that rgba joins its channels with a comma and a space.
 */
#include "render/css_color.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvalith {
namespace {

TEST(CssColor, NumbersAreTheShortestTextThatReadsBackExactly) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {92, "92"},
      {140, "140"},
      {0.0001, "0.0001"},
      {0.16, "0.16"},
      {0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {40 + 20 * (117649.0 / 2147483647.0), "40.00109569169632"},
  };
  for (const auto& k : cases) {
    const std::string text = cssNumber(k.v);
    EXPECT_EQ(text, k.text);
    // Reading the text back rejects rounded output, so 0.1 + 0.2 needs all seventeen digits rather
    // than "0.3".
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), k.v) << text;
  }
}

TEST(CssColor, RgbaSeparatesChannelsWithCommaAndSpace) {
  EXPECT_EQ(rgba(92, 189, 140, 0.35), "rgba(92, 189, 140, 0.35)");
  EXPECT_EQ(rgba(40.5, 70.25, 90, 0.16), "rgba(40.5, 70.25, 90, 0.16)");
}

}  // namespace
}  // namespace orvalith
