/*
 * Checks the JSON text helpers against exact expected output: jsonNumber for doubles (with null
 * for non-finite values), jsonString for quoting and escaping, and the chained JsonObject builder.
 */
#include "tools/sim_cli/json_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace orvalith::simcli {
namespace {

TEST(JsonNumber, ShortestTextThatReadsBackExactly) {
  struct Case {
    double v;
    const char* text;
  };
  // Each value must give exactly this text: whole numbers have no decimal point, and 1e21 switches
  // to exponent form as 1e+21.
  for (const Case& c : {Case{0, "0"}, Case{100, "100"}, Case{2.5, "2.5"}, Case{0.1, "0.1"}, Case{-0.75, "-0.75"},
                        Case{1e21, "1e+21"}, Case{343.1891660494611, "343.1891660494611"}}) {
    EXPECT_EQ(jsonNumber(c.v), c.text) << c.text;
  }
  // For these values only the round trip through strtod is checked, down to the smallest subnormal
  // and up to the largest finite double.
  for (double v : {1.0 / 60, 1.0 / 3, 98.19999999999571, 5e-324, 1.7976931348623157e308, -123456.789e-7}) {
    const std::string text = jsonNumber(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

TEST(JsonNumber, NonFiniteValuesBecomeNull) {
  EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(jsonNumber(-std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonString, EscapesWhatJsonForbidsAndKeepsTheRest) {
  EXPECT_EQ(jsonString("Chest: Whetstone (level 4)"), "\"Chest: Whetstone (level 4)\"");
  EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(jsonString("1\n2\t3\r"), "\"1\\n2\\t3\\r\"");
  EXPECT_EQ(jsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\"");
  // The explicit length keeps the NUL byte, which would otherwise end the literal early.
  EXPECT_EQ(jsonString(std::string("nul\0!", 5)), "\"nul\\u0000!\"");
  // Bytes from 0x80 up are copied without escaping.
  EXPECT_EQ(jsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
}

TEST(JsonObject, MembersInCallOrder) {
  const std::string text = JsonObject()
                               .number("t", 0.5)
                               .string("event", "toast")
                               .stringOrNull("icon", nullptr)
                               .stringOrNull("name", "King Slime")
                               .boolean("win", false)
                               .integer("seed", 4294967295)
                               .raw("offers", "[\"blades\"]")
                               .str();
  // A null pointer in stringOrNull gives JSON null, integer keeps all ten digits without an
  // exponent, and raw inserts its text unquoted.
  EXPECT_EQ(text,
            "{\"t\":0.5,\"event\":\"toast\",\"icon\":null,\"name\":\"King Slime\",\"win\":false,"
            "\"seed\":4294967295,\"offers\":[\"blades\"]}");
  EXPECT_EQ(JsonObject().str(), "{}");
}

}  // namespace
}  // namespace orvalith::simcli
