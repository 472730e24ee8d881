// The run report as the results and the end of a replay show it: each
// weapon carried with its icon, level, damage, share and kills, the damage
// the hero took, and the chart of kills and level over time with the
// bosses' arrivals, whose figures follow in text for screen readers.
#pragma once

#include <string>

namespace orvalith {

class Environment;
struct RunReport;
struct SpriteAtlas;

std::string runReportPart(const RunReport& report, Environment& env, const SpriteAtlas& atlas);

}  // namespace orvalith
