// The save record's JSON form: compact, members in the record's order, and
// members this program does not know carried through after the known ones of
// the same object. The JSON library is used here and nowhere else in the
// record.
//
// Stored text is never trusted. Every reader tests the JSON type before it
// converts, so nothing here throws: the web build runs with exception
// catching off, where a throw would end the game.
//
// Both directions take time linear in the text. nlohmann's ordered object
// finds a member by scanning its list, so its own parser, which looks up each
// new member among those before it, is quadratic in a wide object; the
// parser's events build the tree here instead, with a hash index wherever an
// object grows wide. The writer appends text directly, unknown members as the
// text the loader kept.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/browser_json.h"
#include "progress/save_record.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

using Json = nlohmann::ordered_json;
using Names = std::span<const std::string_view>;

constexpr std::array<std::string_view, 10> RECORD_MEMBERS{"v",    "gold", "forge", "heroes", "hero",
                                                          "best", "daily", "runs", "wins",   "settings"};
constexpr std::array<std::string_view, 3> BEST_MEMBERS{"time", "kills", "level"};
constexpr std::array<std::string_view, 2> DAILY_MEMBERS{"key", "best"};
constexpr std::array<std::string_view, 5> SETTINGS_MEMBERS{"sound", "music", "shake", "numbers", "fullscreen"};

// The record is two levels deep; only unknown members can nest further.
// Copying and writing a JSON value recurse once per level, so a stored text
// of a few hundred thousand brackets would overflow the stack. Lists and
// objects inside this many others are dropped while parsing instead.
constexpr std::size_t MAX_NESTING = 64;

// Whole numbers are kept as integers, so a stored 25.0 goes back out as "25",
// as the browser writes it. Below 2^63 the conversion is exact. NaN and
// infinities stay doubles, which the writer turns into null.
Json number(double x) {
  constexpr double TWO_POW_63 = 9223372036854775808.0;
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < TWO_POW_63) {
    return static_cast<std::int64_t>(x);
  }
  return x;
}

// The members of one object while it is parsed. A repeated name keeps its
// first place and takes its last value, as in the browser. Small objects
// are searched by scanning; past a few members an open-addressing index of
// positions (a flat table, no allocation per member) takes over.
class MemberList {
 public:
  void put(std::string name, Json value) {
    const std::size_t hash = std::hash<std::string_view>{}(name);
    const std::size_t at = find(name, hash);
    if (at < members_.size()) {
      members_[at].second = std::move(value);
      return;
    }
    members_.emplace_back(std::move(name), std::move(value));
    if (!slots_.empty() || members_.size() > SCAN_LIMIT) index(members_.size() - 1, hash);
  }

  // The object, its list allocated once: growing it member by member would
  // copy every value at each reallocation (its name is const, so the pair
  // cannot be moved).
  Json take() {
    Json object = Json::object();
    auto& list = object.get_ref<Json::object_t&>();
    list.reserve(members_.size());
    for (auto& [name, value] : members_) list.emplace_back(std::move(name), std::move(value));
    return object;
  }

 private:
  static constexpr std::size_t SCAN_LIMIT = 8;

  // The position of the member with this name, or members_.size().
  std::size_t find(const std::string& name, std::size_t hash) const {
    if (slots_.empty()) {
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].first == name) return i;
      }
      return members_.size();
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask; slots_[s] != 0; s = (s + 1) & mask) {
      if (members_[slots_[s] - 1].first == name) return slots_[s] - 1;
    }
    return members_.size();
  }

  // Adds the member at `position` to the index, kept at most half full.
  void index(std::size_t position, std::size_t hash) {
    if (2 * members_.size() > slots_.size()) {
      slots_.assign(std::max<std::size_t>(4 * SCAN_LIMIT, 2 * slots_.size()), 0);
      for (std::size_t i = 0; i < members_.size(); ++i) {
        place(i, i == position ? hash : std::hash<std::string_view>{}(members_[i].first));
      }
      return;
    }
    place(position, hash);
  }

  void place(std::size_t position, std::size_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = position + 1;
  }

  std::vector<std::pair<std::string, Json>> members_;
  std::vector<std::size_t> slots_;  // position + 1 of a member, 0 when free
};

// Builds the parsed value from the parser's events.
class TreeBuilder final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return put(nullptr); }
  bool boolean(bool b) override { return put(b); }
  bool number_integer(number_integer_t x) override { return put(x); }
  bool number_unsigned(number_unsigned_t x) override { return put(x); }
  bool number_float(number_float_t x, const string_t&) override { return put(number(x)); }
  bool string(string_t& s) override { return put(std::move(s)); }
  bool binary(binary_t&) override { return false; }  // JSON text has none
  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t& name) override {
    if (skipped_ == 0) open_.back().name = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  Json take() { return std::move(root_); }

 private:
  struct Open {
    bool isObject;
    MemberList members;
    std::string name;  // of the member whose value comes next
    Json::array_t items;
  };

  bool open(bool isObject) {
    if (skipped_ > 0 || open_.size() >= MAX_NESTING) {
      ++skipped_;
    } else {
      open_.push_back(Open{isObject, {}, {}, {}});
    }
    return true;
  }

  bool close() {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    Open done = std::move(open_.back());
    open_.pop_back();
    return put(done.isObject ? done.members.take() : Json(std::move(done.items)));
  }

  bool put(Json value) {
    if (skipped_ > 0) return true;
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (Open& top = open_.back(); top.isObject) {
      top.members.put(std::move(top.name), std::move(value));
    } else {
      top.items.push_back(std::move(value));
    }
    return true;
  }

  std::vector<Open> open_;
  int skipped_ = 0;  // lists and objects entered beyond MAX_NESTING
  Json root_;
};

bool isKnown(std::string_view name, Names known) {
  return std::find(known.begin(), known.end(), name) != known.end();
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

// Counts and bests only grow from 0 in play.
void readCount(const Json& object, const char* name, double& out) {
  readNumber(object, name, out);
  out = std::max(0.0, out);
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

// A Forge level as play can leave it: whole, from 0 to the upgrade's max.
// Anything else would reach the run as a multiplier or a loop count (a huge
// experience level would level up for minutes) and the Forge as a price.
double forgeLevelInRange(std::string_view id, double level) {
  const int index = forgeIndex(id);
  if (index < 0) return level;  // no upgrade reads it
  const double top = FORGE_UPGRADES[static_cast<std::size_t>(index)].max;
  return std::clamp(roundHalfUp(level), 0.0, top);
}

std::string dumped(const Json& j) {
  // Texts set in memory might hold broken UTF-8; replacing it keeps dump()
  // from throwing.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

UnknownMembers unknownMembers(const Json& object, Names known) {
  UnknownMembers out;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (isKnown(it.key(), known)) continue;
    if (!out.json.empty()) out.json += ',';
    out.json += dumped(it.key());
    out.json += ':';
    out.json += dumped(it.value());
  }
  return out;
}

// Compact JSON appended member by member; each call writes the comma it
// needs.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  void open(char bracket) {
    out_ += bracket;
    first_ = true;
  }
  void close(char bracket) {
    out_ += bracket;
    first_ = false;
  }
  void name(std::string_view n) {
    element();
    text(n);
    out_ += ':';
  }
  // Before each list element.
  void element() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void number(double x) { out_ += dumped(orvalith::number(x)); }
  void text(std::string_view s) { out_ += dumped(std::string(s)); }
  void boolean(bool b) { out_ += b ? "true" : "false"; }
  void unknown(const UnknownMembers& m) {
    if (m.json.empty()) return;
    element();
    out_ += m.json;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace

std::string saveToJson(const SaveRecord& r) {
  std::string out;
  out.reserve(512 + r.extra.json.size() + r.bestExtra.json.size() + r.dailyExtra.json.size() +
              r.settingsExtra.json.size());
  Writer w(out);
  w.open('{');
  w.name("v");
  w.number(r.v);
  w.name("gold");
  w.number(r.gold);
  w.name("forge");
  w.open('{');
  for (const auto& [id, level] : r.forge) {
    w.name(id);
    w.number(level);
  }
  w.close('}');
  w.name("heroes");
  w.open('[');
  for (const std::string& id : r.heroes) {
    w.element();
    w.text(id);
  }
  w.close(']');
  w.name("hero");
  w.text(r.hero);

  w.name("best");
  w.open('{');
  w.name("time");
  w.number(r.best.time);
  w.name("kills");
  w.number(r.best.kills);
  w.name("level");
  w.number(r.best.level);
  w.unknown(r.bestExtra);
  w.close('}');

  w.name("daily");
  w.open('{');
  w.name("key");
  w.text(r.daily.key);
  w.name("best");
  w.number(r.daily.best);
  w.unknown(r.dailyExtra);
  w.close('}');

  w.name("runs");
  w.number(r.runs);
  w.name("wins");
  w.number(r.wins);

  w.name("settings");
  w.open('{');
  w.name("sound");
  w.boolean(r.settings.sound);
  w.name("music");
  w.boolean(r.settings.music);
  w.name("shake");
  w.boolean(r.settings.shake);
  w.name("numbers");
  w.boolean(r.settings.numbers);
  w.name("fullscreen");
  w.boolean(r.fullscreen);
  w.unknown(r.settingsExtra);
  w.close('}');

  w.unknown(r.extra);
  w.close('}');
  return out;
}

SaveRecord saveFromJson(std::string_view text) {
  SaveRecord r = defaultSave();
  if (text.empty()) return r;

  TreeBuilder builder;
  if (!Json::sax_parse(asStrictJson(text), &builder)) return r;
  const Json parsed = builder.take();
  if (!parsed.is_object()) return r;

  // v is kept as stored: there is one version so far and nothing to migrate.
  readNumber(parsed, "v", r.v);
  readCount(parsed, "gold", r.gold);

  // forge and heroes are taken whole, not merged with the defaults: an empty
  // stored list means no hero is unlocked. Entries that cannot be a level or
  // a hero id are dropped; a dropped level reads as 0, like a missing one.
  if (const Json* forge = objectMember(parsed, "forge")) {
    for (auto it = forge->begin(); it != forge->end(); ++it) {
      if (isFiniteNumber(it.value())) {
        r.forge.emplace_back(it.key(), forgeLevelInRange(it.key(), it.value().get<double>()));
      }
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
    r.best.time = std::clamp(r.best.time, 0.0, BEST_TIME_CAP);
    readCount(*best, "kills", r.best.kills);
    readCount(*best, "level", r.best.level);
    r.bestExtra = unknownMembers(*best, BEST_MEMBERS);
  }
  if (const Json* daily = objectMember(parsed, "daily")) {
    readString(*daily, "key", r.daily.key);
    readCount(*daily, "best", r.daily.best);
    r.dailyExtra = unknownMembers(*daily, DAILY_MEMBERS);
  }
  readCount(parsed, "runs", r.runs);
  readCount(parsed, "wins", r.wins);
  if (const Json* settings = objectMember(parsed, "settings")) {
    readBool(*settings, "sound", r.settings.sound);
    readBool(*settings, "music", r.settings.music);
    readBool(*settings, "shake", r.settings.shake);
    readBool(*settings, "numbers", r.settings.numbers);
    readBool(*settings, "fullscreen", r.fullscreen);
    r.settingsExtra = unknownMembers(*settings, SETTINGS_MEMBERS);
  }

  r.extra = unknownMembers(parsed, RECORD_MEMBERS);
  return r;
}

}  // namespace orvalith
