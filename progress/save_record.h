// The player's progress between runs: one record, stored as compact JSON
// under one local-storage key, read once at start-up and held in memory for
// the life of the program. The in-memory record is the truth; storage is only
// its copy. Runs and the menus share its parts (the settings are read live).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage.h"
#include "sim/content.h"
#include "sim/settings.h"

namespace orvalith {

inline constexpr const char* SAVE_KEY = "orvalith.save.v1";

struct SaveBest {
  double time = 0;  // longest survival in seconds, never stored above 600
  double kills = 0;
  double level = 0;
};

struct SaveDaily {
  std::string key;  // the day the score belongs to, "" when none
  double best = 0;
};

struct SaveRecord {
  double v = 1;
  double gold = 0;
  // Forge upgrade id to level, in stored order; a missing id is level 0.
  // Ids that no upgrade has are kept so they are written back unchanged.
  std::vector<std::pair<std::string, double>> forge;
  std::vector<std::string> heroes{"kael"};  // unlocked, in order of unlocking
  std::string hero = "kael";                // chosen for ordinary runs
  SaveBest best;
  SaveDaily daily;
  double runs = 0;
  double wins = 0;
  Settings settings;

  // Members the record does not know, kept in their stored order and
  // written back after the known ones of the same object.
  nlohmann::ordered_json extra = nlohmann::ordered_json::object();
  nlohmann::ordered_json bestExtra = nlohmann::ordered_json::object();
  nlohmann::ordered_json dailyExtra = nlohmann::ordered_json::object();
  nlohmann::ordered_json settingsExtra = nlohmann::ordered_json::object();

  double forgeLevel(std::string_view id) const;
  void setForgeLevel(std::string_view id, double level);
  // Levels by FORGE_UPGRADES position, for a run's configuration.
  ForgeLevels forgeLevels() const;
  bool ownsHero(std::string_view id) const;
  // Every member the defaults have returns to its default, in place (holders
  // of the record or its settings see the reset); unknown members stay.
  void resetToDefaults();
};

SaveRecord defaultSave();
// Never fails: missing, unreadable or broken text gives the defaults.
SaveRecord loadSave(Storage& storage);
// Failures are ignored; the in-memory record stays the truth.
void storeSave(const SaveRecord& record, Storage& storage);
// The compact JSON text that storeSave writes.
std::string saveToJson(const SaveRecord& record);
// Anything but a JSON object gives the defaults. Within one, a member of the
// wrong JSON type, or a number a double cannot hold, reads as that member's
// default, so stored text can neither crash the game nor carry NaN into it;
// a forge level that is no finite number, or a hero id that is no text, is
// dropped from its list.
SaveRecord saveFromJson(std::string_view text);

}  // namespace orvalith
