// The figures a finished run is shown with: on the results, and at the end
// of a replay of it.
#pragma once

#include <string>
#include <string_view>

namespace orvalith {

class Environment;
struct SpriteAtlas;

struct RunFigures {
  double time = 0;  // the run's uncapped time
  int level = 1;
  int kills = 0;
  std::string_view goldLabel;  // what the gold counts: all of it, or what was found
  double gold = 0;
};

// The grid of survived time, level, kills and gold.
std::string runFiguresGrid(const RunFigures& figures, Environment& env, const SpriteAtlas& atlas);
// The run's fingerprint as a line of its own.
std::string fingerprintLine(std::string_view fingerprint);

}  // namespace orvalith
