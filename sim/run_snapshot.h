// A run's whole state as bytes and back, so that a kept unfinished run comes
// back at once instead of being played again from its start. A run read
// back is the same run: the same digest, and every later step the same as if
// it had never been written.
//
// A snapshot is a convenience, never proof: nothing in it shows how the run
// got there, so whatever must be believed (a score on the daily board, a
// finished run's fingerprint) is still checked by playing the recording from
// its start.
//
// Layout: a magic, the version, the payload's length, the payload (every
// field in a fixed order, little-endian, numbers as their exact bits) and an
// FNV-1a checksum of everything before it.
//
// Who calls: the app controller, which keeps one beside the unfinished run's
// recording and restores from it on "Resume run"; the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/run.h"

namespace orvalith {

inline constexpr std::uint32_t RUN_SNAPSHOT_VERSION = 1;
// Far above any run the game makes (a ten-minute horde takes about 150 KB);
// anything longer is refused unread.
inline constexpr std::size_t RUN_SNAPSHOT_MAX_BYTES = std::size_t{16} << 20;

// Everything the digest covers (the config and settings only as far as to
// recognise the run), the last offers raised, which a choice reads, and the
// counts of the run's report.
std::vector<std::uint8_t> writeRunSnapshot(const Run& run);

// Reads a snapshot into run, which must be built from the same config as the
// run written (the settings are the caller's, as they are live). Returns
// false with one line of text in error when the bytes are damaged, longer
// than RUN_SNAPSHOT_MAX_BYTES, of another version or of another run; run is
// then half-read and only fit to be dropped. Never allocates much more than
// the input's size.
bool readRunSnapshot(std::span<const std::uint8_t> bytes, Run& run, std::string& error);

// The checksum a snapshot ends with, over the bytes before it: for the
// fuzzer, which seals altered snapshots to reach the fields behind it.
std::uint64_t runSnapshotChecksum(std::span<const std::uint8_t> bytes);

}  // namespace orvalith
