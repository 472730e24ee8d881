#include "board/run_verifier.h"

#include <string>

#include "replay/replay_format.h"
#include "replay/replay_player.h"
#include "replay/run_identity.h"
#include "sim/daily.h"
#include "sim/digest.h"

namespace orvalith::board {

namespace {

// Why start is not the daily run of day, or empty when it is. (decodeReplay
// has checked that a daily replay's seed and hero are its key's.)
std::string notDaily(const ReplayStart& start, std::string_view day) {
  if (!start.daily) return "the replay is not of a daily run";
  if (start.dailyKey != day) return "the replay is the daily run of " + start.dailyKey + ", not of " + std::string(day);
  return {};
}

}  // namespace

std::optional<Refusal> verifyDailyRun(std::span<const std::uint8_t> bytes, std::string_view day, FrameWatch* watch,
                                      const std::atomic<bool>& abandoned, VerifiedRun& out) {
  Replay replay;
  std::string error;
  if (!decodeReplay(bytes, replay, error)) return Refusal{400, "not a valid replay: " + error};
  if (std::string why = notDaily(replay.start, day); !why.empty()) return Refusal{422, std::move(why)};
  if (replay.version < REPLAY_VERSION) {
    // Its run took the player's own Forge levels and the window's view:
    // not the run everyone else plays.
    return Refusal{422, "the replay was recorded by an older version of the game (replay format version " +
                            std::to_string(replay.version) + "), whose daily run was not the same for everyone"};
  }

  ReplayPlayer player(replay);
  RunIdentity identity(replay.start);
  player.identifyWith(identity);
  const Run& run = player.run();
  while (!player.done()) {
    player.playFrame();
    if (player.framesPlayed() % 256 == 0 && abandoned.load(std::memory_order_relaxed)) {
      return Refusal{503, "the run's sender left before it was verified"};
    }
    if (watch) {
      if (auto refusal = watch->frame(player)) return refusal;
    }
  }
  if (player.fault()) return Refusal{400, std::string("not a valid replay: ") + player.fault()};
  const std::uint64_t reached = digest(run);
  if (reached != replay.digest) return Refusal{422, "the replay does not reach the state it recorded"};
  if (!run.over) return Refusal{422, "the run in the replay did not end"};
  if (watch) {
    if (auto refusal = watch->end(run)) return refusal;
  }

  out.t = run.t;
  out.kills = run.kills;
  out.level = run.level;
  out.won = run.won;
  out.hero = replay.start.hero;
  out.forge = replay.start.forge;
  out.digest = reached;
  out.identity = identity.hex();
  out.score = dailyScore(run.t, run.kills, run.won);
  return std::nullopt;
}

}  // namespace orvalith::board
