// Counts written by the locale come back whole, however long: one call when
// the text fits the small buffer, a second to fetch a longer one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/tests/fake_js.h"
#include "platform/web/web_environment.h"

namespace orvalith::web {
namespace {

TEST(WebEnvironment, FormatCountReturnsTheWholeTextOfAnyLength) {
  // Gold of 1e308 in English is 411 bytes; French groups with U+202F, three
  // bytes each, so a text can outgrow a buffer sized for its characters.
  std::string english = "100";
  while (english.size() < 411) english += ",000";
  std::string french;
  for (int i = 0; i < 103; ++i) french += (i ? "\u202f" : "") + std::string("000");
  struct Case {
    std::string text;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"1,234,567", {"format_count 64"}},
      {"", {"format_count 64"}},
      {std::string(64, '9'), {"format_count 64"}},
      {std::string(65, '9'), {"format_count 64", "take 65"}},
      {english, {"format_count 64", "take 411"}},
      {french, {"format_count 64", "take " + std::to_string(french.size())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    fake::js().reset();
    fake::js().countText = c.text;
    WebEnvironment env;
    EXPECT_EQ(env.formatCount(1e308), c.text);
    EXPECT_EQ(fake::js().calls, c.calls);
  }
}

}  // namespace
}  // namespace orvalith::web
