// The save record's JSON form: compact, members in the record's order, and
// members this program does not know carried through untouched after the
// known ones of the same object.
//
// Stored text is never trusted. Every reader tests the JSON type before it
// converts, so nothing here throws: the web build runs with exception
// catching off, where a throw would end the game.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "progress/overflowing_numbers.h"
#include "progress/save_record.h"

namespace orvalith {
namespace {

using Json = nlohmann::ordered_json;
using Names = std::span<const std::string_view>;

constexpr std::array<std::string_view, 10> RECORD_MEMBERS{"v",    "gold", "forge", "heroes", "hero",
                                                          "best", "daily", "runs", "wins",   "settings"};
constexpr std::array<std::string_view, 3> BEST_MEMBERS{"time", "kills", "level"};
constexpr std::array<std::string_view, 2> DAILY_MEMBERS{"key", "best"};
constexpr std::array<std::string_view, 4> SETTINGS_MEMBERS{"sound", "music", "shake", "numbers"};

// The record is two levels deep; only unknown members can nest further.
// Copying and writing a JSON value recurse once per level, so a stored text
// of a few hundred thousand brackets would overflow the stack. Values nested
// deeper than this are dropped while parsing instead.
constexpr int MAX_NESTING = 64;

bool isKnown(std::string_view name, Names known) {
  for (std::string_view k : known) {
    if (k == name) return true;
  }
  return false;
}

const Json* member(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// JSON text cannot spell NaN or infinity, and overflowing literals are gone
// before parsing; the test stays so that no such value can reach the game
// whatever the parser does.
bool isFiniteNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Each reader leaves `out` (already holding its default) alone when the stored
// member is absent or of the wrong type.
void readNumber(const Json& object, const char* name, double& out) {
  const Json* j = member(object, name);
  if (j && isFiniteNumber(*j)) out = j->get<double>();
}

void readBool(const Json& object, const char* name, bool& out) {
  const Json* j = member(object, name);
  if (j && j->is_boolean()) out = j->get<bool>();
}

void readString(const Json& object, const char* name, std::string& out) {
  const Json* j = member(object, name);
  if (j && j->is_string()) out = j->get<std::string>();
}

// The sub-object to overlay on the defaults, or none when it is missing, null
// or not an object at all.
const Json* objectMember(const Json& object, const char* name) {
  const Json* j = member(object, name);
  return j && j->is_object() ? j : nullptr;
}

Json unknownMembers(const Json& object, Names known) {
  Json out = Json::object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!isKnown(it.key(), known)) out[it.key()] = it.value();
  }
  return out;
}

// Whole numbers are written as integers, so a stored 25 comes back as "25"
// rather than "25.0". Below 2^63 the conversion is exact. NaN and infinities
// stay doubles, which the writer turns into null.
Json number(double x) {
  constexpr double TWO_POW_63 = 9223372036854775808.0;
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < TWO_POW_63) {
    return static_cast<std::int64_t>(x);
  }
  return x;
}

void wholeToInteger(Json& j) {
  if (j.is_number_float()) {
    j = number(j.get<double>());
  } else if (j.is_structured()) {
    for (Json& child : j) wholeToInteger(child);
  }
}

void appendUnknown(Json& out, const Json& extra, Names known) {
  if (!extra.is_object()) return;
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    // A known name here would overwrite the member just written.
    if (isKnown(it.key(), known)) continue;
    Json value = it.value();
    wholeToInteger(value);
    out[it.key()] = std::move(value);
  }
}

}  // namespace

std::string saveToJson(const SaveRecord& r) {
  Json j = Json::object();
  j["v"] = number(r.v);
  j["gold"] = number(r.gold);
  Json forge = Json::object();
  for (const auto& [id, level] : r.forge) forge[id] = number(level);
  j["forge"] = std::move(forge);
  Json heroes = Json::array();
  for (const std::string& id : r.heroes) heroes.push_back(id);
  j["heroes"] = std::move(heroes);
  j["hero"] = r.hero;

  Json best = Json::object();
  best["time"] = number(r.best.time);
  best["kills"] = number(r.best.kills);
  best["level"] = number(r.best.level);
  appendUnknown(best, r.bestExtra, BEST_MEMBERS);
  j["best"] = std::move(best);

  Json daily = Json::object();
  daily["key"] = r.daily.key;
  daily["best"] = number(r.daily.best);
  appendUnknown(daily, r.dailyExtra, DAILY_MEMBERS);
  j["daily"] = std::move(daily);

  j["runs"] = number(r.runs);
  j["wins"] = number(r.wins);

  Json settings = Json::object();
  settings["sound"] = r.settings.sound;
  settings["music"] = r.settings.music;
  settings["shake"] = r.settings.shake;
  settings["numbers"] = r.settings.numbers;
  appendUnknown(settings, r.settingsExtra, SETTINGS_MEMBERS);
  j["settings"] = std::move(settings);

  appendUnknown(j, r.extra, RECORD_MEMBERS);
  // Texts set in memory might hold broken UTF-8; replacing it keeps dump()
  // from throwing.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

SaveRecord saveFromJson(std::string_view text) {
  SaveRecord r = defaultSave();
  if (text.empty()) return r;

  const Json::parser_callback_t depthGuard = [](int depth, Json::parse_event_t, Json&) {
    return depth <= MAX_NESTING;
  };
  const std::string finite = overflowingNumbersAsNull(text);
  const Json parsed = Json::parse(finite, depthGuard, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return r;

  // v is kept as stored: there is one version so far and nothing to migrate.
  readNumber(parsed, "v", r.v);
  readNumber(parsed, "gold", r.gold);

  // forge and heroes are taken whole, not merged with the defaults: an empty
  // stored list means no hero is unlocked. Entries that cannot be a level or
  // a hero id are dropped; a dropped level reads as 0, like a missing one.
  if (const Json* forge = objectMember(parsed, "forge")) {
    for (auto it = forge->begin(); it != forge->end(); ++it) {
      if (isFiniteNumber(it.value())) r.forge.emplace_back(it.key(), it.value().get<double>());
    }
  }
  if (const Json* heroes = member(parsed, "heroes"); heroes && heroes->is_array()) {
    r.heroes.clear();
    for (const Json& id : *heroes) {
      if (id.is_string()) r.heroes.push_back(id.get<std::string>());
    }
  }
  readString(parsed, "hero", r.hero);

  // best, daily and settings are overlaid on the defaults, so a record
  // written before a setting existed still gets that setting's default.
  if (const Json* best = objectMember(parsed, "best")) {
    readNumber(*best, "time", r.best.time);
    readNumber(*best, "kills", r.best.kills);
    readNumber(*best, "level", r.best.level);
    r.bestExtra = unknownMembers(*best, BEST_MEMBERS);
  }
  if (const Json* daily = objectMember(parsed, "daily")) {
    readString(*daily, "key", r.daily.key);
    readNumber(*daily, "best", r.daily.best);
    r.dailyExtra = unknownMembers(*daily, DAILY_MEMBERS);
  }
  readNumber(parsed, "runs", r.runs);
  readNumber(parsed, "wins", r.wins);
  if (const Json* settings = objectMember(parsed, "settings")) {
    readBool(*settings, "sound", r.settings.sound);
    readBool(*settings, "music", r.settings.music);
    readBool(*settings, "shake", r.settings.shake);
    readBool(*settings, "numbers", r.settings.numbers);
    r.settingsExtra = unknownMembers(*settings, SETTINGS_MEMBERS);
  }

  r.extra = unknownMembers(parsed, RECORD_MEMBERS);
  return r;
}

}  // namespace orvalith
