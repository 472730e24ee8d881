// A 64-bit fingerprint of a run's whole state: every field of every record in
// every list, both random sources, every timer and counter. Two runs with the
// same digest are, for all practical purposes, the same run; any divergence
// between builds or versions shows up as a different value.
#pragma once

#include <cstdint>
#include <string>

#include "sim/run.h"

namespace orvalith {

std::uint64_t digest(const Run& run);
// 16 lower-case hexadecimal digits.
std::string digestHex(std::uint64_t d);

}  // namespace orvalith
