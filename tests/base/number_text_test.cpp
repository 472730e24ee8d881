// The game's decimal conversions against the native C++ library's
// std::to_chars and std::from_chars, which they replace in every build: the
// same text and the same doubles, bit for bit, so switching changed no output.
// The script notation against texts JavaScript's String(n) writes.
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace orvalith {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

std::string toChars(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, res.ptr};
}

// What parseDecimal must give: from_chars' value when the whole text is a
// finite number it accepts.
std::optional<double> fromChars(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, v);
  if (res.ec != std::errc{} || res.ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string show(std::optional<double> v) {
  if (!v) return "nothing";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", *v);
  return buf;
}

std::uint64_t bitsOf(double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double fromBits(std::uint64_t b) {
  double v = 0;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Doubles across the whole range, the awkward ones included: zero, the
// subnormals, the powers of two (where the gap below halves) and their
// neighbours, the powers of ten and theirs, and random bit patterns with
// exponents both anywhere and near 1.
std::vector<double> sampleDoubles() {
  std::vector<double> out{0.0,
                          -0.0,
                          5e-324,
                          std::numeric_limits<double>::min(),
                          std::nextafter(std::numeric_limits<double>::min(), 0.0),
                          std::numeric_limits<double>::max(),
                          1e21,
                          1e23,
                          9007199254740993.0,
                          123456789012345678901.0,
                          0.00012345,
                          1.0 / 3,
                          1.0 / 60};
  for (int p = -1074; p < 1024; ++p) {
    const double v = std::ldexp(1.0, p);
    out.insert(out.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, INF)});
  }
  for (int p = -323; p <= 308; ++p) {
    const double v = std::strtod(("1e" + std::to_string(p)).c_str(), nullptr);
    out.insert(out.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, INF)});
  }
  std::mt19937_64 gen(20240305);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t b = gen();
    if (i % 2) b = (b & 0x800fffffffffffffull) | (static_cast<std::uint64_t>(1023 - 40 + static_cast<int>(gen() % 120)) << 52);
    const double v = fromBits(b);
    if (std::isfinite(v)) out.push_back(v);
  }
  return out;
}

TEST(ShortestDecimal, SameTextAsToCharsAndReadsBack) {
  struct Case {
    double v;
    const char* text;
  };
  // The forms worth seeing once: fixed against scientific by length (fixed
  // on a tie), two-digit exponents, exact digits of a large integer.
  for (const Case& c : {Case{-0.0, "-0"}, Case{0.1, "0.1"}, Case{100, "100"}, Case{1e-5, "1e-05"},
                        Case{0.00012345, "0.00012345"}, Case{1e21, "1e+21"},
                        Case{123456789012345683968.0, "123456789012345683968"}, Case{5e-324, "5e-324"},
                        Case{1.7976931348623157e308, "1.7976931348623157e+308"}}) {
    EXPECT_EQ(shortestDecimal(c.v), c.text);
  }
  int failures = 0;
  for (const double v : sampleDoubles()) {
    const std::string text = shortestDecimal(v);
    const std::optional<double> back = parseDecimal(text);
    if (text != toChars(v) || !back || bitsOf(*back) != bitsOf(v)) {
      ADD_FAILURE() << std::hexfloat << v << ": wrote " << text << ", to_chars writes " << toChars(v);
      if (++failures == 10) return;
    }
  }
}

TEST(ScriptNumber, WritesWhatJavaScriptWritesAndReadsBack) {
  struct Case {
    double v;
    const char* text;
  };
  // Where the notation changes (1e-7 and 1e21), zeros padding the shortest
  // digits of a large integer, a negative zero and the non-finite values.
  for (const Case& c : {Case{0, "0"}, Case{-0.0, "0"}, Case{1234, "1234"}, Case{-7, "-7"}, Case{100000, "100000"},
                        Case{0.1, "0.1"}, Case{0.1 + 0.2, "0.30000000000000004"}, Case{0.0001, "0.0001"},
                        Case{1e-6, "0.000001"}, Case{1.5e-7, "1.5e-7"}, Case{1e-7, "1e-7"},
                        Case{123456789012345683968.0, "123456789012345680000"}, Case{1e21, "1e+21"},
                        Case{-1.7976931348623157e308, "-1.7976931348623157e+308"}, Case{5e-324, "5e-324"},
                        Case{std::numeric_limits<double>::quiet_NaN(), "NaN"}, Case{INF, "Infinity"},
                        Case{-INF, "-Infinity"}}) {
    EXPECT_EQ(DecimalText(c.v, Notation::Script).view(), c.text) << std::hexfloat << c.v;
  }
  int failures = 0;
  for (const double v : sampleDoubles()) {
    const DecimalText text(v, Notation::Script);
    const std::optional<double> back = parseDecimal(text.view());
    if (!back || *back != v || text.view().size() >= DecimalText::CAPACITY) {
      ADD_FAILURE() << std::hexfloat << v << ": wrote " << text.view();
      if (++failures == 10) return;
    }
  }
}

TEST(ParseDecimal, SameDoubleAsFromChars) {
  std::vector<std::string> texts{
      // what counts as a number
      "0", "-0", "00012", "1.", ".5", "-.5e-3", "1E5", "1e+5", "0.016666666666666666",
      "0.0000000000000000000000000000000000000000001e43", "", ".", "-", "+1", " 1", "1 ", "1e", "1e+", "1..2",
      "1.2.3", "--1", "e5", "0x10", "inf", "infinity", "nan", "1/60",
      // the ends of the range: overflow and underflow to zero are refused,
      // subnormals are not
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "-1e309",
      "1e-310", "4.9406564584124654e-324", "3e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
      "1e-324", "1e-400", "0e999999999999999999", "1e-99999999999999999999", "1e99999999999999999999",
      // more digits than any double needs
      "1" + std::string(900, '0') + "e-900", "0." + std::string(1000, '0') + "1e1000",
      "9007199254740993" + std::string(900, '0') + "e-900", "9007199254740993" + std::string(900, '0') + "1e-901"};

  // Halfway between two neighbouring doubles, where only exact arithmetic
  // rounds right: written out in full (long double holds the midpoint
  // exactly), then nudged a hair either way.
  if (std::numeric_limits<long double>::digits >= 55) {
    std::mt19937_64 gen(7);
    for (int i = 0; i < 3000; ++i) {
      std::uint64_t b = gen() & 0x7fffffffffffffffull;
      if (i % 3 == 0) b &= 0x001fffffffffffffull;  // subnormal or barely normal
      const double lo = fromBits(b);
      const double hi = std::nextafter(lo, INF);
      if (!std::isfinite(hi)) continue;
      std::vector<char> buf(1400);
      std::snprintf(buf.data(), buf.size(), "%.1200Lf", (static_cast<long double>(lo) + hi) / 2);
      std::string mid = buf.data();
      while (mid.back() == '0') mid.pop_back();
      texts.push_back(mid);
      texts.push_back(mid + "0000000001");
      std::string below = mid;
      if (below.back() >= '1' && below.back() <= '9') {
        --below.back();
        texts.push_back(below + "999");
      }
    }
  }

  int failures = 0;
  for (const std::string& text : texts) {
    const std::optional<double> want = fromChars(text);
    const std::optional<double> got = parseDecimal(text);
    if (want.has_value() != got.has_value() || (want && bitsOf(*want) != bitsOf(*got))) {
      ADD_FAILURE() << "\"" << text.substr(0, 80) << "\": got " << show(got) << ", from_chars gives " << show(want);
      if (++failures == 10) return;
    }
  }
}

}  // namespace
}  // namespace orvalith
