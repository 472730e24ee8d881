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
// The run fingerprint: the digest folded to 32 bits (high half XOR low half),
// as 8 upper-case hexadecimal digits in two groups of four ("3F9A-0C21"),
// short enough to read out and compare by eye on the results screen and in
// the simulator's output.
std::string runFingerprint(std::uint64_t d);

}  // namespace orvalith
