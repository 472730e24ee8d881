// Verification: a submitted replay is played with the game's own simulation,
// and only a daily run that ends in the state the game banked counts. What
// the board ranks comes from the replayed run, never from the client.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board/refusal.h"
#include "sim/content.h"
#include "sim/run.h"

namespace orvalith {
class ReplayPlayer;
}

namespace orvalith::board {

// Watches a replay as it is verified: told of every frame played and of the
// end, and may refuse the run at either, which stops the play at once.
class FrameWatch {
 public:
  virtual ~FrameWatch() = default;
  virtual std::optional<Refusal> frame(const ReplayPlayer& player) = 0;
  virtual std::optional<Refusal> end(const Run& run) = 0;
};

// The replayed run at its end.
struct VerifiedRun {
  double t = 0;  // seconds survived, uncapped
  int kills = 0;
  int level = 1;
  bool won = false;
  std::string hero;  // a HEROES id
  ForgeLevels forge{};
  std::uint64_t digest = 0;
  std::string identity;  // what was played (replay/run_identity.h)
  double score = 0;  // the daily score of the run
};

// Checks that bytes are a replay of the daily run of day (recorded as daily
// on that day; decoding checks that its seed and hero are the day's, that it
// claims no Forge levels and that it was seen through the daily view), in
// the replay format written now (an older one's daily run was not the same
// for everyone), plays it to its end as the game can (ReplayPlayer::fault)
// and checks that the run ended there with the digest the replay recorded.
// watch, when given, sees every frame and the end, and its refusal stops the
// play (so it also bounds the work spent on a file); so does a sender who
// has left (abandoned set, looked at every 256 frames). Returns the refusal
// when any of that fails; out is set otherwise.
std::optional<Refusal> verifyDailyRun(std::span<const std::uint8_t> bytes, std::string_view day, FrameWatch* watch,
                                      const std::atomic<bool>& abandoned, VerifiedRun& out);

}  // namespace orvalith::board
