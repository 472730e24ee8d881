#include "base/number_text.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cmath>
#include <system_error>

namespace orvalith {

namespace {

// Significant decimal digits of a number and where they stand.
struct Digits {
  // A shortest form has at most 17, without trailing zeros; the exact
  // digits of an integer below 10^22 (the largest a fixed-notation Shortest
  // text holds) at most 22.
  std::array<char, 22> chars{};
  std::size_t size = 0;
  int exponent = 0;  // of the first digit: v = d.ddd * 10^exponent

  std::string_view view() const { return {chars.data(), size}; }
};

// The shortest digits that read back as v (finite, above zero), and of those
// the nearest to v, the even on a tie: {fmt}'s Dragonbox, which gives them
// as an integer without trailing zeros times a power of ten. It is reached
// in fmt::detail because {fmt}'s public formatting lays the digits out its
// own way, neither of the two notations here.
Digits shortestDigits(double v) {
  const auto decimal = fmt::detail::dragonbox::to_decimal(v);
  Digits d;
  char* const first = d.chars.data();
  d.size = static_cast<std::size_t>(std::to_chars(first, first + d.chars.size(), decimal.significand).ptr - first);
  d.exponent = decimal.exponent + static_cast<int>(d.size) - 1;
  return d;
}

// Wide enough for an integer below 10^22, which needs more than 64 bits.
__extension__ typedef unsigned __int128 Uint128;

// The exact decimal digits of v, an integer below 10^22.
Digits exactIntegerDigits(double v) {
  auto n = static_cast<Uint128>(v);
  std::array<char, 22> reversed{};
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  } while (n != 0);
  Digits d;
  d.size = count;
  std::reverse_copy(reversed.begin(), reversed.begin() + static_cast<std::ptrdiff_t>(count), d.chars.begin());
  return d;
}

// Writes into a DecimalText's storage; the layouts below never pass its end.
class Writer {
 public:
  explicit Writer(char* out) : out_(out) {}
  Writer& put(char c) {
    out_[size_++] = c;
    return *this;
  }
  Writer& put(std::string_view s) {
    for (const char c : s) put(c);
    return *this;
  }
  Writer& repeat(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
    return *this;
  }
  Writer& exponent(int x, bool twoDigits) {
    put(x < 0 ? '-' : '+');
    const int a = x < 0 ? -x : x;
    if (a >= 100) put(static_cast<char>('0' + a / 100));
    if (a >= 10 || twoDigits) put(static_cast<char>('0' + a / 10 % 10));
    return put(static_cast<char>('0' + a % 10));
  }
  std::size_t size() const { return size_; }

 private:
  char* out_;
  std::size_t size_ = 0;
};

// v is finite and above zero; sign already written.
void layoutShortest(Writer& w, const Digits& sh, double v) {
  const std::string_view d = sh.view();
  const int n = static_cast<int>(d.size());
  const int x = sh.exponent;
  const int absX = x < 0 ? -x : x;
  const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (absX >= 100 ? 3 : 2);
  const int fixedLength = x >= 0 ? (n <= x + 1 ? x + 1 : n + 1) : n + 1 - x;
  if (fixedLength > scientificLength) {
    w.put(d[0]);
    if (n > 1) w.put('.').put(d.substr(1));
    w.put('e').exponent(x, true);
  } else if (x >= n - 1) {
    // Digits of an integer, so v is that integer (below 2^53 the integer
    // would be a double of its own, beyond it every double is one): its exact
    // digits, which beyond 2^53 are not the shortest digits padded with
    // zeros.
    w.put(exactIntegerDigits(v).view());
  } else if (x >= 0) {
    const auto point = static_cast<std::size_t>(x) + 1;
    w.put(d.substr(0, point)).put('.').put(d.substr(point));
  } else {
    w.put("0.").repeat('0', -x - 1).put(d);
  }
}

// v is finite and above zero; sign already written. The steps of ECMAScript's
// Number::toString, with n = exponent + 1 and k digits.
void layoutScript(Writer& w, const Digits& sh) {
  const std::string_view d = sh.view();
  const int k = static_cast<int>(d.size());
  const int n = sh.exponent + 1;
  if (k <= n && n <= 21) {
    w.put(d).repeat('0', n - k);
  } else if (0 < n && n <= 21) {
    const auto point = static_cast<std::size_t>(n);
    w.put(d.substr(0, point)).put('.').put(d.substr(point));
  } else if (-6 < n && n <= 0) {
    w.put("0.").repeat('0', -n).put(d);
  } else {
    w.put(d[0]);
    if (k > 1) w.put('.').put(d.substr(1));
    w.put('e').exponent(n - 1, false);
  }
}

}  // namespace

DecimalText::DecimalText(double v, Notation notation) {
  Writer w(chars_.data());
  const bool script = notation == Notation::Script;
  const bool negative = std::signbit(v);
  if (std::isnan(v)) {
    if (script) {
      w.put("NaN");
    } else {
      w.put(negative ? "-nan" : "nan");
    }
  } else if (std::isinf(v)) {
    w.put(negative ? "-" : "").put(script ? "Infinity" : "inf");
  } else if (v == 0) {
    w.put(negative && !script ? "-0" : "0");
  } else {
    if (negative) w.put('-');
    const double magnitude = std::fabs(v);
    const Digits sh = shortestDigits(magnitude);
    if (script) {
      layoutScript(w, sh);
    } else {
      layoutShortest(w, sh, magnitude);
    }
  }
  size_ = static_cast<std::uint8_t>(w.size());
  chars_[size_] = '\0';
}

std::string shortestDecimal(double v) { return std::string(DecimalText(v, Notation::Shortest).view()); }

void appendScriptNumber(std::string& out, double v) { out.append(DecimalText(v, Notation::Script).view()); }

std::optional<double> parseDecimal(std::string_view text) {
  // fast_float reads what std::from_chars reads, and also "inf" and "nan",
  // refused here as not finite. It reads a number too large for a double as
  // infinity, and one so small that it rounds to zero as zero.
  double v = 0;
  const char* const end = text.data() + text.size();
  const fast_float::from_chars_result read = fast_float::from_chars(text.data(), end, v);
  if (read.ec != std::errc{} || read.ptr != end || !std::isfinite(v)) return std::nullopt;
  // A significand with a digit other than 0 (the text is a number by now).
  const bool zeroDigits = text.substr(0, text.find_first_of("eE")).find_first_not_of("-0.") == std::string_view::npos;
  if (v == 0 && !zeroDigits) return std::nullopt;
  return v;
}

}  // namespace orvalith
