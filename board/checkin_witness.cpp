/*
 * Applies the pace rules: the constructor marks which check-ins are witnesses, beforePlay checks
 * them among themselves, then frame is called for each replayed frame and end once, with next_
 * walking the check-ins in order.
 */
#include "board/checkin_witness.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "replay/replay_player.h"
#include "sim/digest.h"

namespace orvalith::board {

namespace {

// Game time as the player reads it on the HUD: "2:05".
std::string clockText(double seconds) {
  const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
  const long long s = whole % 60;
  return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

// Floating-point sums of a frame's steps against whole milliseconds.
constexpr double GAME_TIME_SLACK_S = 0.05;

}  // namespace

CheckInWitness::CheckInWitness(std::vector<CheckIn> checkIns)
    : checkIns_(std::move(checkIns)), witness_(checkIns_.size(), false) {
  if (checkIns_.empty()) return;
  // Offsets are serverMs minus recordedMs: with 10000, 10400 and 12000 the fastest is 10000, so
  // 400 is a witness and 2000 is not.
  std::int64_t fastest = checkIns_[0].serverMs - checkIns_[0].recordedMs;
  for (const CheckIn& c : checkIns_) fastest = std::min(fastest, c.serverMs - c.recordedMs);
  for (std::size_t i = 0; i < checkIns_.size(); ++i) {
    const CheckIn& c = checkIns_[i];
    witness_[i] = c.serverMs - c.recordedMs - fastest <= CHECK_IN_PACE_TOLERANCE_MS;
    if (witness_[i]) lastWitness_ = std::max(lastWitness_, c.time);
  }
}

// A check-in strictly inside the stretch shows the game did report, so the gap is laid to slow
// play; otherwise to reports that never came.
Refusal CheckInWitness::unwitnessed(double from, double to) const {
  if (checkIns_.empty()) return Refusal{422, "the board could not watch it being played (no word came from the game)"};
  // Check-ins that came in that stretch came off the board's pace.
  const bool offPace = std::any_of(checkIns_.begin(), checkIns_.end(), [&](const CheckIn& c) {
    return c.time > from && c.time < to;
  });
  if (offPace) {
    return Refusal{422, "from " + clockText(from) + " to " + clockText(to) +
                            " it was played slower than real time by the board's clock"};
  }
  return Refusal{422, "the board could not watch it being played from " + clockText(from) + " to " + clockText(to) +
                          " (no word came from the game)"};
}

std::optional<Refusal> CheckInWitness::beforePlay() const {
  for (std::size_t i = 1; i < checkIns_.size(); ++i) {
    const CheckIn& a = checkIns_[i - 1];
    const CheckIn& b = checkIns_[i];
    // None of the three clocks may run backwards, and game time may outrun recorded time only by
    // the slack: 6 s of game time over 5000 ms is refused.
    if (b.time < a.time || b.recordedMs < a.recordedMs || b.serverMs < a.serverMs) {
      return Refusal{422, "the board saw it go back to an earlier moment while it was played"};
    }
    // Each step of a frame is at most the time the frame took.
    if (b.time - a.time > static_cast<double>(b.recordedMs - a.recordedMs) / 1000 + GAME_TIME_SLACK_S) {
      return Refusal{422, "its game time ran ahead of its own clock at " + clockText(b.time)};
    }
  }
  // Stretches start at game time 0 and only witnesses end them: witnesses at 5, 10 and 25 refuse
  // 0:10 to 0:25; the stretch to the run's end is left to end.
  double last = 0;
  for (std::size_t i = 0; i < checkIns_.size(); ++i) {
    if (!witness_[i]) continue;
    if (checkIns_[i].time - last > CHECK_IN_MAX_GAP_S) return unwitnessed(last, checkIns_[i].time);
    last = checkIns_[i].time;
  }
  return std::nullopt;
}

std::optional<Refusal> CheckInWitness::frame(const ReplayPlayer& player) {
  const Run& run = player.run();
  // lastWitness_ is the latest witness of the whole run, so this only bites once the replay is
  // past it.
  if (run.t - lastWitness_ > CHECK_IN_MAX_GAP_S) return unwitnessed(lastWitness_, run.t);
  // A check-in is compared only at exactly its frame count, with no slack on time or digest; one
  // whose frame is never met stays at next_ and end refuses it.
  if (next_ < checkIns_.size() && checkIns_[next_].frame == player.framesPlayed()) {
    const CheckIn& c = checkIns_[next_++];
    if (run.t != c.time || digest(run) != c.digest) {
      return Refusal{422, "at " + clockText(c.time) + " it was not the run the board watched being played"};
    }
  }
  return std::nullopt;
}

std::optional<Refusal> CheckInWitness::end(const Run& run) {
  if (next_ < checkIns_.size()) {
    return Refusal{422, "the board watched it go on past the end of this replay"};
  }
  if (run.t - lastWitness_ > CHECK_IN_MAX_GAP_S) return unwitnessed(lastWitness_, run.t);
  return std::nullopt;
}

}  // namespace orvalith::board
