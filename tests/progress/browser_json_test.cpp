#include <gtest/gtest.h>

#include <string>

#include "progress/browser_json.h"

namespace orvalith {
namespace {

using namespace std::string_literals;

TEST(BrowserJson, OverflowingNumbersLoneSurrogatesAndNulsAreMendedAndNothingElseChanges) {
  const std::string longInteger(400, '9');
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {R"({"a":1e999,"b":-1E+400,"c":1e308,"d":-0.5e-999})", R"({"a":null,"b":null,"c":1e308,"d":-0.5e-999})"},
      {"[" + longInteger + ",1]", "[null,1]"},
      // inside strings, escaped quotes included, nothing is a number
      {R"({"s":"1e999 \" 1e999 \\","t":1e999})", R"({"s":"1e999 \" 1e999 \\","t":null})"},
      // malformed literals stay, so the text stays unreadable
      {"[01e999,1.e999,1e999e1,-e999]", "[01e999,1.e999,1e999e1,-e999]"},
      // lone surrogate escapes inside strings become U+FFFD, pairs stay
      {R"(["\ud800","\uDC00\uD800","\ud83d\ude00","\ud800\ud83d\ude00"])",
       R"(["\ufffd","\ufffd\ufffd","\ud83d\ude00","\ufffd\ud83d\ude00"])"},
      // an escaped backslash before u, a short escape and text outside
      // strings are no escapes to mend
      {R"(["\\ud800","\ud80x",x\ud800])", R"(["\\ud800","\ud80x",x\ud800])"},
      // a NUL outside strings stays a byte that breaks the text; inside
      // one it is already refused as an unescaped control character
      {"{}\0{\"a\":\"\0\"}"s, "{}\x01{\"a\":\"\0\"}"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(asStrictJson(c.in), c.out);
  }
}

}  // namespace
}  // namespace orvalith
