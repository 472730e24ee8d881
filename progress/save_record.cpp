#include "progress/save_record.h"

#include <algorithm>

namespace orvalith {

SaveRecord defaultSave() { return SaveRecord{}; }

double SaveRecord::forgeLevel(std::string_view id) const {
  for (const auto& [key, level] : forge) {
    if (key == id) return level;
  }
  return 0;
}

void SaveRecord::setForgeLevel(std::string_view id, double level) {
  for (auto& [key, stored] : forge) {
    if (key == id) {
      stored = level;
      return;
    }
  }
  forge.emplace_back(std::string(id), level);
}

ForgeLevels SaveRecord::forgeLevels() const {
  ForgeLevels levels{};
  for (int i = 0; i < FORGE_COUNT; ++i) levels[i] = forgeLevel(FORGE_UPGRADES[i].id);
  return levels;
}

bool SaveRecord::ownsHero(std::string_view id) const {
  return std::find(heroes.begin(), heroes.end(), id) != heroes.end();
}

void SaveRecord::resetToDefaults() {
  const SaveRecord d = defaultSave();
  v = d.v;
  gold = d.gold;
  forge = d.forge;
  heroes = d.heroes;
  hero = d.hero;
  best = d.best;
  bestExtra = d.bestExtra;
  daily = d.daily;
  dailyExtra = d.dailyExtra;
  runs = d.runs;
  wins = d.wins;
  // Assigned member by member into the same object: a run in progress holds
  // a pointer to it and must see the reset values.
  settings = d.settings;
  boardName = d.boardName;
  musicVolume = d.musicVolume;
  effectsVolume = d.effectsVolume;
  focusPause = d.focusPause;
  fewerFlashes = d.fewerFlashes;
  keys = d.keys;
  settingsExtra = d.settingsExtra;
  keysExtra = d.keysExtra;
  kept.clear();
  // extra stays: the defaults have no such members, so they belong to
  // whoever wrote them and go back out unchanged.
}

}  // namespace orvalith
