#include "tools/sim_cli/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvalith::simcli {

namespace {

// A non-negative integer of any size, just the operations the conversions
// need. Speed hardly matters: a summary line holds a dozen numbers.
class BigUInt {
 public:
  BigUInt() = default;
  explicit BigUInt(std::uint64_t v) {
    while (v) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  bool isZero() const { return limbs_.empty(); }

  int bitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
  }

  // The lowest 64 bits.
  std::uint64_t low64() const {
    std::uint64_t v = 0;
    if (limbs_.size() > 1) v = static_cast<std::uint64_t>(limbs_[1]) << 32;
    if (!limbs_.empty()) v |= limbs_[0];
    return v;
  }

  BigUInt& mulSmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t p = static_cast<std::uint64_t>(limb) * m + carry;
      limb = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }

  BigUInt& mulPow10(int n) {
    for (; n >= 9; n -= 9) mulSmall(1000000000u);
    static constexpr std::uint32_t SMALL[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (n > 0) mulSmall(SMALL[n]);
    return *this;
  }

  BigUInt& addSmall(std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::size_t i = 0; carry && i < limbs_.size(); ++i) {
      const std::uint64_t s = static_cast<std::uint64_t>(limbs_[i]) + carry;
      limbs_[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }

  BigUInt& add(const BigUInt& b) {
    if (limbs_.size() < b.limbs_.size()) limbs_.resize(b.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t s = static_cast<std::uint64_t>(limbs_[i]) + (i < b.limbs_.size() ? b.limbs_[i] : 0) + carry;
      limbs_[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }

  // *this -= b; *this must not be less than b.
  BigUInt& sub(const BigUInt& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - (i < b.limbs_.size() ? b.limbs_[i] : 0) - borrow;
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(d);
    }
    trim();
    return *this;
  }

  BigUInt& shiftLeft(int bits) {
    if (isZero() || bits == 0) return *this;
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    if (part) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
    return *this;
  }

  BigUInt& shiftRight(int bits) {
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    if (whole >= limbs_.size()) {
      limbs_.clear();
      return *this;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    const int part = bits % 32;
    if (part) {
      for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
        limbs_[i] = (limbs_[i] >> part) | high;
      }
    }
    trim();
    return *this;
  }

  // *this /= d; returns the remainder.
  std::uint32_t divSmall(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
  }

  friend int compare(const BigUInt& a, const BigUInt& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first, no zero limb on top
};

BigUInt pow2(int n) { return BigUInt(1).shiftLeft(n); }

// Compares a + b with c.
int compareSum(const BigUInt& a, const BigUInt& b, const BigUInt& c) {
  BigUInt sum = a;
  sum.add(b);
  return compare(sum, c);
}

// floor(e * log10(2)) less one: a decimal exponent never above that of a
// number with binary exponent e, so the scaling below only has to go up.
int log10Pow2Estimate(int e) { return ((e * 78913) >> 18) - 1; }

// The decimal digits of an integer.
std::string integerDigits(BigUInt n) {
  if (n.isZero()) return "0";
  std::string reversed;
  while (!n.isZero()) {
    std::uint32_t chunk = n.divSmall(1000000000u);
    for (int i = 0; i < 9 && (chunk || !n.isZero()); ++i) {
      reversed += static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  }
  return {reversed.rbegin(), reversed.rend()};
}

struct Shortest {
  std::string digits;  // no leading or trailing zero
  int exponent = 0;    // of the first digit: v = d.ddd * 10^exponent
};

// The shortest digits that read back as v > 0, and of those the closest to v
// (Steele and White's free-format algorithm, with Burger and Dybvig's
// refinements). Every number is kept exact as a ratio of big integers:
// v = r / s, and the values that still round to v lie within mMinus / s below
// and mPlus / s above it.
Shortest shortestDigits(std::uint64_t f, int e, bool unevenGaps) {
  // Round to nearest, ties to even: the bounds themselves read back as v
  // when v's significand is even.
  const bool inclusive = (f & 1) == 0;
  BigUInt r, s, mPlus, mMinus;
  if (e >= 0) {
    const BigUInt gap = pow2(e);
    if (!unevenGaps) {
      r = BigUInt(f).shiftLeft(e + 1);
      s = BigUInt(2);
      mPlus = gap;
      mMinus = gap;
    } else {
      r = BigUInt(f).shiftLeft(e + 2);
      s = BigUInt(4);
      mPlus = pow2(e + 1);
      mMinus = gap;
    }
  } else if (!unevenGaps) {
    r = BigUInt(f).shiftLeft(1);
    s = pow2(1 - e);
    mPlus = BigUInt(1);
    mMinus = BigUInt(1);
  } else {
    r = BigUInt(f).shiftLeft(2);
    s = pow2(2 - e);
    mPlus = BigUInt(2);
    mMinus = BigUInt(1);
  }

  // Scale so that v = 0.ddd * 10^k: start from a k that is never too large,
  // then raise it while the upper bound still reaches 10^k.
  int k = log10Pow2Estimate(std::bit_width(f) - 1 + e);
  if (k >= 0) {
    s.mulPow10(k);
  } else {
    r.mulPow10(-k);
    mPlus.mulPow10(-k);
    mMinus.mulPow10(-k);
  }
  auto highReaches = [&] {
    const int c = compareSum(r, mPlus, s);
    return inclusive ? c >= 0 : c > 0;
  };
  while (highReaches()) {
    s.mulSmall(10);
    ++k;
  }

  std::string digits;
  while (true) {
    r.mulSmall(10);
    mPlus.mulSmall(10);
    mMinus.mulSmall(10);
    int d = 0;
    while (compare(r, s) >= 0) {
      r.sub(s);
      ++d;
    }
    const int low = compare(r, mMinus);
    const bool lowOk = inclusive ? low <= 0 : low < 0;
    const bool highOk = highReaches();
    if (!lowOk && !highOk) {
      digits += static_cast<char>('0' + d);
      continue;
    }
    if (lowOk && highOk) {
      // Both d and d + 1 read back as v: take the nearer, the even on a tie.
      BigUInt twice = r;
      twice.shiftLeft(1);
      const int c = compare(twice, s);
      if (c > 0 || (c == 0 && d % 2 == 1)) ++d;
    } else if (highOk) {
      ++d;
    }
    digits += static_cast<char>('0' + d);
    break;
  }

  // A final digit raised to 10 carries into the ones before it.
  std::size_t at = digits.size() - 1;
  while (digits[at] > '9') {
    digits[at] = '0';
    if (at == 0) {
      digits.insert(digits.begin(), '1');
      ++k;
      break;
    }
    ++digits[--at];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, k - 1};
}

// (q + a fraction, when inexact) * 2^e2, q > 0, as the nearest double (ties
// to even), subnormal results included; infinity when too large, 0 when
// smaller than half the smallest subnormal.
double nearestDouble(std::uint64_t q, std::int64_t e2, bool inexact) {
  const int width = std::bit_width(q);
  // Bits to drop: beyond the 53 of a double's significand, or below the
  // smallest subnormal's 2^-1074, whichever drops more.
  std::int64_t drop = width - 53;
  if (-1074 - e2 > drop) drop = -1074 - e2;
  if (drop > 64) return 0;
  if (e2 + width > 1100) return HUGE_VAL;
  std::uint64_t kept = q;
  if (drop > 0) {
    const std::uint64_t rest = drop == 64 ? q : q & ((std::uint64_t{1} << drop) - 1);
    kept = drop == 64 ? 0 : q >> drop;
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (inexact || (kept & 1)))) ++kept;
    e2 += drop;
  }
  // kept has at most 53 bits and e2 is no less than -1074: ldexp is exact
  // (or overflows to infinity).
  return std::ldexp(static_cast<double>(kept), static_cast<int>(e2));
}

// digits (a decimal integer without leading zeros, not empty) * 10^exp10, as
// the nearest double.
double decimalToDouble(const std::string& digits, std::int64_t exp10) {
  BigUInt n;
  for (const char c : digits) n.mulSmall(10).addSmall(static_cast<std::uint32_t>(c - '0'));
  if (exp10 >= 0) {
    n.mulPow10(static_cast<int>(exp10));
    // The top 64 bits; the rest only tells whether the value is exact.
    const int shift = n.bitLength() > 64 ? n.bitLength() - 64 : 0;
    BigUInt top = n;
    top.shiftRight(shift);
    BigUInt back = top;
    back.shiftLeft(shift);
    return nearestDouble(top.low64(), shift, compare(back, n) != 0);
  }
  // n / 10^-exp10: a 63- or 64-bit quotient by long division, and whether
  // a remainder is left.
  BigUInt den(1);
  den.mulPow10(static_cast<int>(-exp10));
  const int shift = 63 + den.bitLength() - n.bitLength();
  if (shift > 0) {
    n.shiftLeft(shift);
  } else {
    den.shiftLeft(-shift);
  }
  BigUInt step = den;
  step.shiftLeft(63);
  std::uint64_t q = 0;
  for (int bit = 63; bit >= 0; --bit) {
    if (compare(n, step) >= 0) {
      n.sub(step);
      q |= std::uint64_t{1} << bit;
    }
    step.shiftRight(1);
  }
  return nearestDouble(q, -shift, !n.isZero());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string shortestDecimal(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const std::string sign = bits >> 63 ? "-" : "";
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0 && fraction == 0) return sign + "0";

  // v = f * 2^e exactly. The gap below a power of two is half the gap above
  // it, except at the bottom of the normal range.
  const std::uint64_t f = biased ? fraction | (std::uint64_t{1} << 52) : fraction;
  const int e = (biased ? biased : 1) - 1075;
  const Shortest sh = shortestDigits(f, e, biased > 1 && fraction == 0);
  const std::string& d = sh.digits;
  const int n = static_cast<int>(d.size());
  const int x = sh.exponent;

  const int absX = x < 0 ? -x : x;
  const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (absX >= 100 ? 3 : 2);
  const int fixedLength = x >= 0 ? (n <= x + 1 ? x + 1 : n + 1) : n + 1 - x;
  std::string text = sign;
  if (fixedLength > scientificLength) {
    text += d[0];
    if (n > 1) text.append(".").append(d, 1);
    text += x < 0 ? "e-" : "e+";
    if (absX < 10) text += '0';
    text += std::to_string(absX);
  } else if (x >= n - 1) {
    // An integer: its exact digits, which for values beyond 2^53 are not
    // the shortest digits padded with zeros.
    text += integerDigits(e >= 0 ? BigUInt(f).shiftLeft(e) : BigUInt(f >> -e));
  } else if (x >= 0) {
    const auto point = static_cast<std::size_t>(x) + 1;
    text.append(d, 0, point).append(".").append(d, point);
  } else {
    text.append("0.").append(static_cast<std::size_t>(-x - 1), '0').append(d);
  }
  return text;
}

std::optional<double> parseDecimal(std::string_view text) {
  // Halfway points between doubles have at most 767 significant digits, so
  // digits beyond 800 only matter as "something more than zero".
  constexpr std::size_t KEPT_DIGITS = 800;
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;

  std::string digits;  // significant digits, leading zeros dropped
  std::int64_t exp10 = 0;
  bool anyDigit = false;
  bool droppedNonZero = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    anyDigit = true;
    if (digits.empty() && text[i] == '0') continue;
    if (digits.size() < KEPT_DIGITS) {
      digits += text[i];
    } else {
      ++exp10;
      droppedNonZero |= text[i] != '0';
    }
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) {
      anyDigit = true;
      if (digits.empty() && text[i] == '0') {
        --exp10;
      } else if (digits.size() < KEPT_DIGITS) {
        digits += text[i];
        --exp10;
      } else {
        droppedNonZero |= text[i] != '0';
      }
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool expNegative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size() || !isDigit(text[i])) return std::nullopt;
    std::int64_t e = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      if (e < 1000000000) e = e * 10 + (text[i] - '0');  // far beyond any double either way
    }
    exp10 += expNegative ? -e : e;
  }
  if (i != text.size()) return std::nullopt;

  if (digits.empty()) return negative ? -0.0 : 0.0;
  if (droppedNonZero) {
    digits += '1';
    --exp10;
  }
  // The value lies in [10^(size-1+exp10), 10^(size+exp10)): settle the
  // hopeless cases before building big numbers.
  const auto size = static_cast<std::int64_t>(digits.size());
  if (size - 1 + exp10 > 309 || size + exp10 < -324) return std::nullopt;
  const double v = decimalToDouble(digits, exp10);
  if (v == 0 || std::isinf(v)) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace orvalith::simcli
