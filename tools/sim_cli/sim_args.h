// The simulator's command line, parsed into a plain record. Parsing never
// prints or exits: a malformed argument comes back as one line of text, so
// the rules can be tested without running the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_format.h"
#include "sim/content.h"
#include "sim/frame_step.h"

namespace orvalith::simcli {

// The most steps one run may take, so that every accepted command line ends
// in bounded time (at the default step, over 19 days of game time).
inline constexpr double MAX_STEPS = 100000000;
// The longest run clock the step budget reaches at the largest step, whole
// seconds.
inline constexpr double MAX_SECONDS = 3333333;
static_assert(MAX_SECONDS * 30 <= MAX_STEPS);
// The longest clock limit of a recorded run: its last step may pass the limit
// by up to MAX_FRAME_STEP, and a replay holds at most
// REPLAY_MAX_GAME_SECONDS of steps.
inline constexpr double MAX_RECORDED_SECONDS = REPLAY_MAX_GAME_SECONDS - 1;

struct SimOptions {
  // With a daily key the parser has already replaced seed and hero by the
  // ones that day derives, whatever else the command line said.
  std::uint32_t seed = 1;
  std::string hero = "kael";  // looked up as heroById does, unknown ids included
  bool daily = false;
  std::string dailyKey;
  ForgeLevels forge{};  // each a whole number from 0 to its row's max
  bool numbers = true;   // damage numbers
  bool shake = true;     // screen shake
  double dt = 1.0 / 60;  // already capped to MAX_FRAME_STEP
  double maxSeconds = 900;  // at most MAX_SECONDS, and at most MAX_STEPS steps of dt
  std::string bot = "idle";
  bool god = false;
  bool events = false;
  bool help = false;  // print the usage and do nothing else
  // A replay file to play instead of a bot's run; no other option goes with it.
  std::string replay;
  // A file to write the replay of the bot's run to; empty for none. With it,
  // dt is at least MIN_FRAME_STEP and maxSeconds at most MAX_RECORDED_SECONDS.
  std::string record;
};

struct ParsedArgs {
  SimOptions options;
  std::string error;  // one line naming the problem; empty when the arguments are good
  bool ok() const { return error.empty(); }
};

// args excludes the program name. Every option takes "--name value" or
// "--name=value"; a later repetition overrides an earlier one.
ParsedArgs parseArgs(const std::vector<std::string_view>& args);

// The text printed by --help.
std::string usageText();

}  // namespace orvalith::simcli
