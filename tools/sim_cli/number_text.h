// Decimal text of doubles, written and read by one implementation in every
// build. The WebAssembly toolchain's C++ library has neither the
// floating-point std::to_chars nor std::from_chars, and the C libraries'
// printf and strtod differ between builds; the simulator's output must be the
// same bytes in both, so both directions are done here, exactly, with integer
// arithmetic. Results are those of std::to_chars (shortest form) and
// std::from_chars (general format), so text the native build wrote before
// reads and writes unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalith::simcli {

// The shortest text that reads back as exactly v, in fixed or scientific
// notation, whichever is shorter (fixed on a tie): "0.1", "100", "1e+21",
// "0.00012345", "1e-05", "-0". A fixed-notation integer is written with its
// exact digits ("123456789012345683968"). v must be finite.
std::string shortestDecimal(double v);

// The double nearest to the decimal number that is the whole of text (ties to
// even): an optional '-', digits with an optional decimal point, and an
// optional exponent (e or E, an optional sign, digits). No '+' or space in
// front, no hexadecimal, no inf or nan. nullopt for anything else, and for a
// number too large for a double or so small that it rounds to zero.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace orvalith::simcli
