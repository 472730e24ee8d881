// A run's identity: what was played, and nothing that only shows. It folds
// the run's start (day, seed, hero, Forge levels), the inputs of every step
// and level-up choice up to the moment the run ended, and the gameplay state
// at that moment (clock, kills, level, experience, gold, health, position,
// revives). The camera, the shake, the effects' random state, pauses and
// frames that do not step are left out, and so is everything after the end:
// a finished run keeps advancing its effects, so a copy with frames added
// after its end, or with pauses slipped in, has another digest but the same
// identity. The board keeps one owner per identity.
//
// ReplayPlayer feeds it while it plays (identifyWith), so it is computed in
// the same pass that verifies the run.
#pragma once

#include <cstdint>
#include <string>

#include "replay/replay_format.h"
#include "sim/run.h"

namespace orvalith {

class RunIdentity {
 public:
  explicit RunIdentity(const ReplayStart& start);

  // The inputs of a frame or an event played before the run ended.
  void frame(const ReplayFrame& f);
  void event(const ReplayEvent& e);
  // The run has just ended: its gameplay state is folded in, and the
  // identity is complete.
  void ended(const Run& run);

  bool complete() const { return complete_; }
  // 16 lower-case hexadecimal digits; meaningful once complete().
  std::string hex() const;

 private:
  void bytes(const void* p, std::size_t n);
  void number(double v);
  void integer(std::int64_t v);

  ReplayFrame view_;  // the last frame: the view the next step reads
  std::uint64_t h_ = 14695981039346656037ull;
  bool complete_ = false;
};

}  // namespace orvalith
