// The player's progress between runs: one record, stored as compact JSON
// under one local-storage key (progress/save_keeper.h keeps it in step with
// storage). Runs and the menus share its parts (the settings are read live).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "progress/key_bindings.h"
#include "sim/content.h"
#include "sim/settings.h"

namespace orvalith {

inline constexpr const char* SAVE_KEY = "orvalith.save.v1";
// 10:00 is when the Warlord arrives: the stored best time stops there.
inline constexpr double BEST_TIME_CAP = 600;

// Members of one stored JSON object that the record does not know, in stored
// order, as their compact JSON text: `"name":value` pairs joined by commas,
// without the braces. Only the loader fills it (and never with a name the
// record knows in that object); the writer puts it back after the known
// members of the same object. Text keeps the JSON library out of every
// layer that uses the record, and makes writing it back a plain copy.
struct UnknownMembers {
  std::string json;
};

// A known member whose stored value had the wrong JSON type (a "3" where a
// number belongs, a text for the whole "best"). The game uses the member's
// default meanwhile, and writes the stored value back in its place for as
// long as the member still holds the value it was read as: progress written
// by another version is not lost to this one's defaults. Once the game
// writes the member itself, its own value goes out instead.
struct KeptMember {
  std::string object;  // "" for the record itself, or "best", "daily", "settings", "forge"
  std::string name;
  std::string stored;  // the stored value, as compact JSON
  std::string asRead;  // the value as this program wrote it when loaded ("" for a forge level: absent)
};

struct SaveBest {
  double time = 0;  // longest survival in seconds, 0 to BEST_TIME_CAP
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
  // A loaded level of an upgrade is a whole number from 0 to its max.
  std::vector<std::pair<std::string, double>> forge;
  std::vector<std::string> heroes{"kael"};  // unlocked, in order of unlocking
  std::string hero = "kael";                // chosen for ordinary runs
  SaveBest best;
  SaveDaily daily;
  double runs = 0;
  double wins = 0;
  Settings settings;
  // The "Fullscreen" setting, stored inside "settings" beside the run's
  // switches; it is kept apart from them because no run reads it.
  bool fullscreen = false;
  // The player's name on the daily board, "" until asked for; stored
  // inside "settings" as "boardName". Checked (base/player_name.h) each
  // time it is used, since any text may have been stored.
  std::string boardName;
  // The rest of "settings", read by the interface and the sound only. The
  // volumes of the music and of the sound effects, in percent (0 to 100 in
  // steps of 10); the "Music" and "Sound effects" switches stay as mutes.
  double musicVolume = 100;
  double effectsVolume = 100;
  // A run pauses when the window loses the focus ("Pause when in the
  // background").
  bool focusPause = true;
  // The keys of the movement directions and pause ("keys").
  KeyBindings keys;
  // "Fewer flashes": no white copies of hit monsters and of the hurt hero.
  // None until the player sets it: meanwhile it follows the system's
  // reduced-motion preference. Stored only once set.
  std::optional<bool> fewerFlashes;

  // Members the record does not know, at the top level and inside best,
  // daily and settings.
  UnknownMembers extra;
  UnknownMembers bestExtra;
  UnknownMembers dailyExtra;
  UnknownMembers settingsExtra;
  UnknownMembers keysExtra;
  // Known members whose stored values were of the wrong type, in stored order.
  std::vector<KeptMember> kept;

  double forgeLevel(std::string_view id) const;
  void setForgeLevel(std::string_view id, double level);
  // Levels by FORGE_UPGRADES position, for a run's configuration.
  ForgeLevels forgeLevels() const;
  bool ownsHero(std::string_view id) const;
  // Every member the defaults have returns to its default, in place (holders
  // of the record or its settings see the reset). best, daily and settings
  // are left with their default members only; unknown members at the top
  // level stay, since they may belong to another program. fullscreen stays
  // too: it describes the window the player is looking at, which erasing
  // progress does not change. Kept members go: reset writes every known
  // member itself.
  void resetToDefaults();
};

SaveRecord defaultSave();
// The compact JSON text that is stored. A kept member goes out as
// stored while the record still holds the value it was read as.
std::string saveToJson(const SaveRecord& record);
// Forgets the kept members that the game has since written itself (their
// value differs from the one they were read as), so that a later return to
// that value is written as the game's own. Called before each store.
void forgetRewrittenMembers(SaveRecord& record);
// Reads any text the browser's JSON reader accepts; anything else, or
// anything but a JSON object, gives the defaults. Within one, a member of the
// wrong JSON type, or a number a double cannot hold, reads as that member's
// default, so stored text can neither crash the game nor carry NaN into it;
// a forge level that is no finite number, or a hero id that is no text, is
// dropped from its list; a member (or forge level) of the wrong type is
// also kept as stored (see KeptMember). Values no play could store are brought into range:
// negative gold, runs, wins and bests read as 0, a best time above 600 as
// 600, a Forge level as the nearest whole level from 0 to the upgrade's
// max, a volume as the nearest step of 10 from 0 to 100. A key binding that
// is no bindable code falls back to its default, and so does every binding
// when two share a key. Time and memory are linear in the text's length.
SaveRecord saveFromJson(std::string_view text);

}  // namespace orvalith
