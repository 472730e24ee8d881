#include "base/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace orvalith {

namespace {

// A non-negative integer of up to 4096 bits, just the operations the
// conversions need, stored inline so that no conversion allocates. The
// largest value any conversion builds has 3801 bits: reading a text with
// 801 kept digits and an exponent of -1125 (anything smaller is refused
// before numbers are built) scales 10^1125 by 2^63.
class BigUInt {
 public:
  BigUInt() = default;
  // Only the limbs in use are copied (and only they are ever read): most
  // numbers here have a few limbs of the 128.
  BigUInt(const BigUInt& b) : size_(b.size_) { std::copy_n(b.limbs_.begin(), size_, limbs_.begin()); }
  BigUInt& operator=(const BigUInt& b) {
    size_ = b.size_;
    std::copy_n(b.limbs_.begin(), size_, limbs_.begin());
    return *this;
  }
  explicit BigUInt(std::uint64_t v) {
    while (v) {
      push(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  bool isZero() const { return size_ == 0; }

  int bitLength() const {
    if (size_ == 0) return 0;
    return 32 * (size_ - 1) + std::bit_width(limbs_[static_cast<std::size_t>(size_ - 1)]);
  }

  // The lowest 64 bits.
  std::uint64_t low64() const {
    std::uint64_t v = 0;
    if (size_ > 1) v = static_cast<std::uint64_t>(limbs_[1]) << 32;
    if (size_ > 0) v |= limbs_[0];
    return v;
  }

  BigUInt& mulSmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      std::uint32_t& limb = at(i);
      const std::uint64_t p = static_cast<std::uint64_t>(limb) * m + carry;
      limb = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) push(static_cast<std::uint32_t>(carry));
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
    for (int i = 0; carry && i < size_; ++i) {
      const std::uint64_t s = static_cast<std::uint64_t>(at(i)) + carry;
      at(i) = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    if (carry) push(static_cast<std::uint32_t>(carry));
    return *this;
  }

  BigUInt& add(const BigUInt& b) {
    while (size_ < b.size_) push(0);
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t s = static_cast<std::uint64_t>(at(i)) + b.limbOr0(i) + carry;
      at(i) = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    if (carry) push(static_cast<std::uint32_t>(carry));
    return *this;
  }

  // *this -= b; *this must not be less than b.
  BigUInt& sub(const BigUInt& b) {
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::int64_t d = static_cast<std::int64_t>(at(i)) - b.limbOr0(i) - borrow;
      borrow = d < 0 ? 1 : 0;
      if (d < 0) d += std::int64_t{1} << 32;
      at(i) = static_cast<std::uint32_t>(d);
    }
    trim();
    return *this;
  }

  BigUInt& shiftLeft(int bits) {
    if (isZero() || bits == 0) return *this;
    const int whole = bits / 32;
    const int part = bits % 32;
    if (part) {
      std::uint32_t carry = 0;
      for (int i = 0; i < size_; ++i) {
        std::uint32_t& limb = at(i);
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry) push(carry);
    }
    if (whole) {
      if (size_ + whole > LIMBS) std::abort();  // beyond every bound above
      for (int i = size_ - 1; i >= 0; --i) at(i + whole) = at(i);
      for (int i = 0; i < whole; ++i) at(i) = 0;
      size_ += whole;
    }
    return *this;
  }

  BigUInt& shiftRight(int bits) {
    const int whole = bits / 32;
    if (whole >= size_) {
      size_ = 0;
      return *this;
    }
    for (int i = whole; i < size_; ++i) at(i - whole) = at(i);
    size_ -= whole;
    const int part = bits % 32;
    if (part) {
      for (int i = 0; i < size_; ++i) {
        const std::uint32_t high = i + 1 < size_ ? at(i + 1) << (32 - part) : 0;
        at(i) = (at(i) >> part) | high;
      }
    }
    trim();
    return *this;
  }

  // *this /= d; returns the remainder.
  std::uint32_t divSmall(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (int i = size_; i-- > 0;) {
      const std::uint64_t cur = (rem << 32) | at(i);
      at(i) = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
  }

  friend int compare(const BigUInt& a, const BigUInt& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_; i-- > 0;) {
      if (a.at(i) != b.at(i)) return a.at(i) < b.at(i) ? -1 : 1;
    }
    return 0;
  }

 private:
  static constexpr int LIMBS = 128;

  std::uint32_t& at(int i) { return limbs_[static_cast<std::size_t>(i)]; }
  std::uint32_t at(int i) const { return limbs_[static_cast<std::size_t>(i)]; }
  std::uint32_t limbOr0(int i) const { return i < size_ ? at(i) : 0; }

  void push(std::uint32_t limb) {
    if (size_ == LIMBS) std::abort();  // beyond every bound above
    at(size_++) = limb;
  }

  void trim() {
    while (size_ > 0 && at(size_ - 1) == 0) --size_;
  }

  // Least significant first; those from size_ on are never read, so they
  // are left uninitialised.
  std::array<std::uint32_t, LIMBS> limbs_;
  int size_ = 0;  // limbs in use; no zero limb on top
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

// Significant decimal digits of a number and where they stand.
struct Digits {
  std::array<char, 24> chars{};  // no leading or trailing zero (a shortest form has at most 17)
  std::size_t size = 0;
  int exponent = 0;  // of the first digit: v = d.ddd * 10^exponent

  std::string_view view() const { return {chars.data(), size}; }
  void push(char c) {
    if (size == chars.size()) std::abort();  // a shortest form never gets here
    chars[size++] = c;
  }
  void prepend(char c) {
    push(c);
    for (std::size_t i = size - 1; i > 0; --i) chars[i] = chars[i - 1];
    chars[0] = c;
  }
};

// The shortest digits that read back as v > 0, and of those the closest to v
// (Steele and White's free-format algorithm, with Burger and Dybvig's
// refinements). Every number is kept exact as a ratio of big integers:
// v = r / s, and the values that still round to v lie within mMinus / s below
// and mPlus / s above it.
Digits shortestDigits(std::uint64_t f, int e, bool unevenGaps) {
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

  Digits digits;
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
      digits.push(static_cast<char>('0' + d));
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
    digits.push(static_cast<char>('0' + d));
    break;
  }

  // A final digit raised to 10 carries into the ones before it.
  std::size_t at = digits.size - 1;
  while (digits.chars[at] > '9') {
    digits.chars[at] = '0';
    if (at == 0) {
      digits.prepend('1');
      ++k;
      break;
    }
    ++digits.chars[--at];
  }
  while (digits.size > 1 && digits.chars[digits.size - 1] == '0') --digits.size;
  digits.exponent = k - 1;
  return digits;
}

// Below 2^53 every integer is a double and the gap between doubles is at
// most 1, so no shorter text reads back as the integer: its shortest digits
// are its own, trailing zeros dropped. The common case, done without big
// numbers.
Digits integerShortestDigits(std::uint64_t n) {
  Digits d;
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  d.exponent = count - 1;
  int first = 0;
  while (first < count - 1 && reversed[first] == '0') ++first;
  for (int i = count; i-- > first;) d.push(reversed[i]);
  return d;
}

// The exact decimal digits of f * 2^e, an integer of at most 22 digits
// (the largest a fixed-notation Shortest text holds).
Digits exactIntegerDigits(std::uint64_t f, int e) {
  BigUInt n = e >= 0 ? BigUInt(f).shiftLeft(e) : BigUInt(f >> -e);
  Digits d;
  char reversed[24];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n.divSmall(10));
  } while (!n.isZero() && count < 24);
  for (int i = count; i-- > 0;) d.push(reversed[i]);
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

// v is finite and not zero; sign already written.
void layoutShortest(Writer& w, const Digits& sh, std::uint64_t f, int e) {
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
    // An integer: its exact digits, which for values beyond 2^53 are not
    // the shortest digits padded with zeros.
    w.put(exactIntegerDigits(f, e).view());
  } else if (x >= 0) {
    const auto point = static_cast<std::size_t>(x) + 1;
    w.put(d.substr(0, point)).put('.').put(d.substr(point));
  } else {
    w.put("0.").repeat('0', -x - 1).put(d);
  }
}

// v is finite and not zero; sign already written. The steps of ECMAScript's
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
double decimalToDouble(std::string_view digits, std::int64_t exp10) {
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

DecimalText::DecimalText(double v, Notation notation) {
  Writer w(chars_.data());
  const bool script = notation == Notation::Script;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const bool negative = bits >> 63;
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
    // v = f * 2^e exactly. The gap below a power of two is half the gap
    // above it, except at the bottom of the normal range.
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t f = biased ? fraction | (std::uint64_t{1} << 52) : fraction;
    const int e = (biased ? biased : 1) - 1075;
    const double magnitude = std::fabs(v);
    const Digits sh = magnitude < 9007199254740992.0 && std::floor(magnitude) == magnitude
                          ? integerShortestDigits(static_cast<std::uint64_t>(magnitude))
                          : shortestDigits(f, e, biased > 1 && fraction == 0);
    if (script) {
      layoutScript(w, sh);
    } else {
      layoutShortest(w, sh, f, e);
    }
  }
  size_ = static_cast<std::uint8_t>(w.size());
  chars_[size_] = '\0';
}

std::string shortestDecimal(double v) { return std::string(DecimalText(v, Notation::Shortest).view()); }

void appendScriptNumber(std::string& out, double v) { out.append(DecimalText(v, Notation::Script).view()); }

std::optional<double> parseDecimal(std::string_view text) {
  // Halfway points between doubles have at most 767 significant digits, so
  // digits beyond 800 only matter as "something more than zero".
  constexpr std::size_t KEPT_DIGITS = 800;
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;

  // Significant digits, leading zeros dropped, and room for the 1 that
  // stands for dropped ones.
  std::array<char, KEPT_DIGITS + 1> kept{};
  std::size_t size = 0;
  std::int64_t exp10 = 0;
  bool anyDigit = false;
  bool droppedNonZero = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    anyDigit = true;
    if (size == 0 && text[i] == '0') continue;
    if (size < KEPT_DIGITS) {
      kept[size++] = text[i];
    } else {
      ++exp10;
      droppedNonZero |= text[i] != '0';
    }
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) {
      anyDigit = true;
      if (size == 0 && text[i] == '0') {
        --exp10;
      } else if (size < KEPT_DIGITS) {
        kept[size++] = text[i];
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

  if (size == 0) return negative ? -0.0 : 0.0;
  if (droppedNonZero) {
    kept[size++] = '1';
    --exp10;
  }
  // The value lies in [10^(size-1+exp10), 10^(size+exp10)): settle the
  // hopeless cases before building big numbers.
  const auto count = static_cast<std::int64_t>(size);
  if (count - 1 + exp10 > 309 || count + exp10 < -324) return std::nullopt;
  const double v = decimalToDouble(std::string_view(kept.data(), size), exp10);
  if (v == 0 || std::isinf(v)) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace orvalith
