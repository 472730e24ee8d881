// Decimal text of doubles, written and read by one implementation in every
// build and every layer. The WebAssembly toolchain's C++ library has neither
// the floating-point std::to_chars nor std::from_chars, and the C libraries'
// printf and strtod differ between builds; what the game shows and what the
// simulator prints must be the same bytes in both, so both directions use
// header-only libraries compiled into every build, exactly and without
// touching the heap or throwing.
//
// Writing takes the shortest digits that read back as exactly the number
// (the nearest of them, the even on a tie; {fmt}'s Dragonbox) and lays them
// out in one of two notations. Reading is fast_float's, which follows
// std::from_chars (general format), so text the native build wrote before
// reads and writes unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalith {

enum class Notation {
  // std::to_chars' shortest form: fixed or scientific, whichever is shorter
  // (fixed on a tie): "0.1", "100", "1e+21", "0.00012345", "1e-05", "-0". A
  // fixed-notation integer is written with its exact digits
  // ("123456789012345683968"). Non-finite values read "inf", "-inf", "nan".
  // The simulator's output.
  Shortest,
  // As a script writes the number (JavaScript's String(n)): fixed notation
  // from 1e-7 up to 1e21 ("100000", "0.0001", "123456789012345680000"),
  // scientific beyond ("1e+21", "1.5e-7"); -0 reads "0"; "NaN", "Infinity",
  // "-Infinity". Everything the player reads and every number in a CSS text.
  Script,
};

// The text of one double, kept inline: building one never allocates, so the
// frame loop may write numbers.
class DecimalText {
 public:
  // Room for the longest text of either notation and a terminating NUL.
  static constexpr std::size_t CAPACITY = 32;

  DecimalText(double v, Notation notation);

  std::string_view view() const { return {chars_.data(), size_}; }
  // NUL-terminated.
  const char* c_str() const { return chars_.data(); }

 private:
  std::array<char, CAPACITY> chars_{};
  std::uint8_t size_ = 0;
};

// DecimalText(v, Notation::Shortest) as a string.
std::string shortestDecimal(double v);
// DecimalText(v, Notation::Script) appended to out; no allocation when out
// has the capacity.
void appendScriptNumber(std::string& out, double v);

// The double nearest to the decimal number that is the whole of text (ties to
// even): an optional '-', digits with an optional decimal point, and an
// optional exponent (e or E, an optional sign, digits). No '+' or space in
// front, no hexadecimal, no inf or nan. nullopt for anything else, and for a
// number too large for a double or so small that it rounds to zero.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace orvalith
