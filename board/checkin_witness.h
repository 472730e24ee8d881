// What a run's check-ins prove at submission, and whether its replay agrees.
//
// A check-in counts as a witness of the run's pace when the board's clock
// and the run's own (recorded time, pauses included) agree on it: the
// board's time minus the run's time is the same for every witness within
// CHECK_IN_PACE_TOLERANCE_MS, measured from the check-in with the smallest
// difference (the one that travelled fastest). A check-in that came late (a
// slow network) or a run played slower than real time from some moment on
// falls out of that band; such check-ins witness nothing. Then every stretch
// of play between witnesses (from the run's start, to its end) may be at
// most CHECK_IN_MAX_GAP_S of game time: one check-in lost or late is
// forgiven, a longer stretch is not.
//
// Every check-in, witness or not, must be passed by the replay: at its frame
// the replayed run has its game time and its digest. A replay that does not
// is another run than the one played under the board's eyes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/checkin.h"
#include "board/run_verifier.h"

namespace orvalith::board {

// How far the board's time and the run's own may drift apart over a whole
// run: what networks and devices need (README, "What a verified score
// proves", says how it was measured), and all the slow motion a run can
// have without losing its witnesses.
inline constexpr std::int64_t CHECK_IN_PACE_TOLERANCE_MS = 1500;
// The longest stretch of play without a witness. The game checks in every
// CHECK_IN_EVERY_S (progress/board_protocol.h says 5) seconds of play.
inline constexpr double CHECK_IN_MAX_GAP_S = 12;

class CheckInWitness final : public FrameWatch {
 public:
  // checkIns: a ticket's, in the order of their frames.
  explicit CheckInWitness(std::vector<CheckIn> checkIns);

  // What the check-ins say among themselves, before any replay is played:
  // their order, their times, the stretches between witnesses.
  std::optional<Refusal> beforePlay() const;
  // At each check-in's frame: its time and digest. And the play goes no
  // further than CHECK_IN_MAX_GAP_S past the last witness.
  std::optional<Refusal> frame(const ReplayPlayer& player) override;
  // Every check-in was passed, and the end came soon enough after the last
  // witness.
  std::optional<Refusal> end(const Run& run) override;

 private:
  // The refusal for a stretch from..to of game time without a witness.
  Refusal unwitnessed(double from, double to) const;

  std::vector<CheckIn> checkIns_;
  std::vector<bool> witness_;  // by index of checkIns_
  double lastWitness_ = 0;     // the game time of the last witness, 0 when none
  std::size_t next_ = 0;       // the next check-in the replay must pass
};

}  // namespace orvalith::board
