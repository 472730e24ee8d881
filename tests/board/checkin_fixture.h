// The check-ins the game takes while it plays a recorded run, for the tests
// that send them to a board: every five seconds of play after a stepped
// frame, and at the end.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/checkin.h"
#include "replay/replay_player.h"
#include "sim/digest.h"

namespace orvalith::board::testing {

// A paused frame (a level-up dialog, the pause dialog) lasts this long on
// the run's own clock: much longer than a frame, as if the player took
// their time choosing.
inline constexpr double PAUSED_FRAME_MS = 200;

// The check-ins the game takes while it plays bytes, without serverMs.
inline std::vector<CheckIn> checkInsOf(const std::vector<std::uint8_t>& bytes) {
  Replay replay;
  std::string error;
  EXPECT_TRUE(decodeReplay(bytes, replay, error)) << error;
  ReplayPlayer player(replay);
  std::vector<CheckIn> out;
  double recorded = 0;
  double last = 0;
  while (!player.done()) {
    player.playFrame();
    const ReplayFrame& f = player.lastFrame();
    recorded += f.stepped ? f.dt * 1000 : PAUSED_FRAME_MS;
    const Run& run = player.run();
    if ((f.stepped && run.t - last >= 5) || player.done()) {
      last = run.t;
      out.push_back(CheckIn{player.framesPlayed(), run.t, std::llround(recorded), digest(run), 0});
    }
  }
  return out;
}

// The body of POST /api/daily/checkin.
inline std::string checkInBody(const CheckIn& c) {
  return nlohmann::json{
      {"frame", c.frame}, {"time", c.time}, {"recordedMs", c.recordedMs}, {"digest", digestHex(c.digest)}}
      .dump();
}

}  // namespace orvalith::board::testing
