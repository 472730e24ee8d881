// Check-ins: while a daily run is played, the game tells the board every few
// seconds of play where the run is (its frame, its game time, the time it
// has been on including pauses, and the digest of its state), and the board
// stamps each with its own clock. At submission the replay must pass every
// check-in, and the run's own time between them must keep pace with the
// board's: that is how a board witnesses a run as it is played.
//
// Body of POST /api/daily/checkin (with the run's ticket in
// X-Orvalith-Ticket): {"frame":N,"time":T,"recordedMs":R,"digest":"16 hex"}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalith::board {

// The most a check-in's body may hold.
inline constexpr std::size_t CHECK_IN_MAX_BYTES = 1024;
// How many check-ins one ticket takes: an hour of play (the longest replay)
// at one every five seconds, and room to spare.
inline constexpr std::int64_t MAX_CHECK_INS_PER_TICKET = 1000;

struct CheckIn {
  std::uint64_t frame = 0;      // frames the run had shown, this one included
  double time = 0;              // the run's game time then (Run::t)
  std::int64_t recordedMs = 0;  // the run's time since it started, pauses included
  std::uint64_t digest = 0;     // sim/digest.h of the run's state after that frame
  std::int64_t serverMs = 0;    // the board's clock when the check-in came
};

// The check-in in body, or nothing with the reason in error.
std::optional<CheckIn> parseCheckIn(std::string_view body, std::string& error);

}  // namespace orvalith::board
