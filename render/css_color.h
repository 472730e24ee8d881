// CSS colour texts built from numbers.
#pragma once

#include <string>

namespace orvalith {

// The shortest decimal text that reads back as exactly v ("92", "0.16",
// "40.00109569169632"), as a script writes it (Notation::Script): plain
// decimal notation for every value from 1e-7 to 1e21 ("140", never
// "1.4e+02"), which holds any colour channel. Meant for colour channels and
// similar small numbers.
std::string cssNumber(double v);

// "rgba(r, g, b, a)". Channels keep their fractions: canvas colour parsers
// accept them, and rounding here would make the result depend on who rounds.
std::string rgba(double r, double g, double b, double a);

}  // namespace orvalith
