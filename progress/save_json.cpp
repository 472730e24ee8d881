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
#include "progress/save_json.h"
#include "progress/save_record.h"
#include "sim/sim_math.h"

namespace orvalith {
namespace {

using Json = SaveJson;
using Names = std::span<const std::string_view>;

constexpr std::array<std::string_view, 10> RECORD_MEMBERS{"v",    "gold", "forge", "heroes", "hero",
                                                          "best", "daily", "runs", "wins",   "settings"};
constexpr std::array<std::string_view, 3> BEST_MEMBERS{"time", "kills", "level"};
constexpr std::array<std::string_view, 2> DAILY_MEMBERS{"key", "best"};
constexpr std::array<std::string_view, 11> SETTINGS_MEMBERS{
    "sound",       "music",         "shake",      "numbers",      "fullscreen", "boardName",
    "musicVolume", "effectsVolume", "focusPause", "keys",         "fewerFlashes"};
constexpr std::array<std::string_view, KEY_ACTION_COUNT> KEYS_MEMBERS{"up", "left", "down", "right", "pause"};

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

std::string dumped(const Json& j);

// Reads the members of one stored object into their places in the record.
// Each reader leaves `out` (already holding its default) alone when the
// member is absent or of the wrong type; a wrong type other than null (which
// stands for absent) is kept as stored, to be written back.
class Reader {
 public:
  Reader(const Json& object, const char* objectName, std::vector<KeptMember>& kept)
      : object_(object), objectName_(objectName), kept_(kept) {}

  void number(const char* name, double& out) {
    if (const Json* j = find(name)) {
      if (isFiniteNumber(*j)) out = j->get<double>();
      else keep(name, *j);
    }
  }
  // Counts and bests only grow from 0 in play.
  void count(const char* name, double& out) {
    number(name, out);
    out = std::max(0.0, out);
  }
  void boolean(const char* name, bool& out) {
    if (const Json* j = find(name)) {
      if (j->is_boolean()) out = j->get<bool>();
      else keep(name, *j);
    }
  }
  void text(const char* name, std::string& out) {
    if (const Json* j = find(name)) {
      if (j->is_string()) out = j->get<std::string>();
      else keep(name, *j);
    }
  }
  // The member when it has the given type; otherwise none (kept when it
  // is there at all).
  const Json* typed(const char* name, Json::value_t type) {
    const Json* j = find(name);
    if (!j || j->type() == type) return j;
    keep(name, *j);
    return nullptr;
  }
  void keep(std::string_view name, const Json& stored) {
    kept_.push_back(KeptMember{objectName_, std::string(name), dumped(stored), {}});
  }

 private:
  const Json* find(const char* name) const {
    const Json* j = member(object_, name);
    return j && !j->is_null() ? j : nullptr;
  }

  const Json& object_;
  const char* objectName_;
  std::vector<KeptMember>& kept_;
};

// A Forge level as play can leave it: whole, from 0 to the upgrade's max.
// Anything else would reach the run as a multiplier or a loop count (a huge
// experience level would level up for minutes) and the Forge as a price.
double forgeLevelInRange(std::string_view id, double level) {
  const int index = forgeIndex(id);
  if (index < 0) return level;  // no upgrade reads it
  const double top = FORGE_UPGRADES[static_cast<std::size_t>(index)].max;
  return std::clamp(roundHalfUp(level), 0.0, top);
}

// A volume as the settings can set it: a step of 10 from 0 to 100.
double volumeInRange(double volume) { return std::clamp(10 * roundHalfUp(volume / 10), 0.0, 100.0); }

// The stored bindings; one that is no bindable key falls back to its
// default, and all of them do when two share a key (the player could not
// reach one of the actions).
KeyBindings keyBindings(const Json& keys) {
  KeyBindings out;
  for (std::size_t i = 0; i < KEY_ACTIONS.size(); ++i) {
    const Json* code = member(keys, KEY_ACTIONS[i].id);
    if (code && code->is_string() && bindableCode(code->get<std::string>())) out.codes[i] = code->get<std::string>();
  }
  for (std::size_t i = 0; i < out.codes.size(); ++i) {
    if (out.actionOf(out.codes[i]) != static_cast<int>(i)) return KeyBindings{};
  }
  return out;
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
  // Called after each known member's value is written: the object it belongs
  // to ("" for the record), its name, the text and where the value starts.
  using Visit = std::function<void(std::string_view object, std::string_view name, std::string& out,
                                   std::size_t valueStart)>;

  Writer(std::string& out, const Visit& visit) : out_(out), visit_(visit) {}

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
  void raw(std::string_view json) { out_ += json; }
  void unknown(const UnknownMembers& m) {
    if (m.json.empty()) return;
    element();
    out_ += m.json;
  }

  // A known member: its name, then the value written by `value`, then the
  // visit.
  template <typename Value>
  void known(std::string_view object, std::string_view n, Value value) {
    name(n);
    const std::size_t start = out_.size();
    value();
    visit_(object, n, out_, start);
  }

 private:
  std::string& out_;
  const Visit& visit_;
  bool first_ = true;
};

bool hasForgeLevel(const SaveRecord& r, std::string_view id) {
  return std::any_of(r.forge.begin(), r.forge.end(), [&](const auto& level) { return level.first == id; });
}

KeptMember* findKept(std::vector<KeptMember>& kept, std::string_view object, std::string_view name) {
  for (KeptMember& k : kept) {
    if (k.object == object && k.name == name) return &k;
  }
  return nullptr;
}

const KeptMember* findKept(const std::vector<KeptMember>& kept, std::string_view object, std::string_view name) {
  return findKept(const_cast<std::vector<KeptMember>&>(kept), object, name);
}

// The record as compact JSON, visiting every known member. Forge levels kept
// as stored go out after the record's own levels, unless the record has a
// level of that id (the game wrote it).
std::string writeRecord(const SaveRecord& r, const Writer::Visit& visit) {
  std::string out;
  out.reserve(512 + r.extra.json.size() + r.bestExtra.json.size() + r.dailyExtra.json.size() +
              r.settingsExtra.json.size());
  Writer w(out, visit);
  w.open('{');
  w.known("", "v", [&] { w.number(r.v); });
  w.known("", "gold", [&] { w.number(r.gold); });
  w.known("", "forge", [&] {
    w.open('{');
    for (const auto& [id, level] : r.forge) {
      w.name(id);
      w.number(level);
    }
    for (const KeptMember& k : r.kept) {
      if (k.object != "forge" || hasForgeLevel(r, k.name)) continue;
      w.name(k.name);
      w.raw(k.stored);
    }
    w.close('}');
  });
  w.known("", "heroes", [&] {
    w.open('[');
    for (const std::string& id : r.heroes) {
      w.element();
      w.text(id);
    }
    w.close(']');
  });
  w.known("", "hero", [&] { w.text(r.hero); });

  w.known("", "best", [&] {
    w.open('{');
    w.known("best", "time", [&] { w.number(r.best.time); });
    w.known("best", "kills", [&] { w.number(r.best.kills); });
    w.known("best", "level", [&] { w.number(r.best.level); });
    w.unknown(r.bestExtra);
    w.close('}');
  });

  w.known("", "daily", [&] {
    w.open('{');
    w.known("daily", "key", [&] { w.text(r.daily.key); });
    w.known("daily", "best", [&] { w.number(r.daily.best); });
    w.unknown(r.dailyExtra);
    w.close('}');
  });

  w.known("", "runs", [&] { w.number(r.runs); });
  w.known("", "wins", [&] { w.number(r.wins); });

  w.known("", "settings", [&] {
    w.open('{');
    w.known("settings", "sound", [&] { w.boolean(r.settings.sound); });
    w.known("settings", "music", [&] { w.boolean(r.settings.music); });
    w.known("settings", "shake", [&] { w.boolean(r.settings.shake); });
    w.known("settings", "numbers", [&] { w.boolean(r.settings.numbers); });
    w.known("settings", "fullscreen", [&] { w.boolean(r.fullscreen); });
    w.known("settings", "boardName", [&] { w.text(r.boardName); });
    w.known("settings", "musicVolume", [&] { w.number(r.musicVolume); });
    w.known("settings", "effectsVolume", [&] { w.number(r.effectsVolume); });
    w.known("settings", "focusPause", [&] { w.boolean(r.focusPause); });
    w.known("settings", "keys", [&] {
      w.open('{');
      for (std::size_t i = 0; i < KEY_ACTIONS.size(); ++i) {
        w.name(KEY_ACTIONS[i].id);
        w.text(r.keys.codes[i]);
      }
      w.unknown(r.keysExtra);
      w.close('}');
    });
    if (r.fewerFlashes) w.known("settings", "fewerFlashes", [&] { w.boolean(*r.fewerFlashes); });
    w.unknown(r.settingsExtra);
    w.close('}');
  });

  w.unknown(r.extra);
  w.close('}');
  return out;
}

}  // namespace

std::string saveToJson(const SaveRecord& r) {
  if (r.kept.empty()) return writeRecord(r, [](std::string_view, std::string_view, std::string&, std::size_t) {});
  return writeRecord(r, [&r](std::string_view object, std::string_view name, std::string& out, std::size_t start) {
    const KeptMember* k = findKept(r.kept, object, name);
    if (k && std::string_view(out).substr(start) == k->asRead) out.replace(start, std::string::npos, k->stored);
  });
}

void forgetRewrittenMembers(SaveRecord& r) {
  if (r.kept.empty()) return;
  std::vector<bool> rewritten(r.kept.size(), false);
  for (std::size_t i = 0; i < r.kept.size(); ++i) {
    if (r.kept[i].object == "forge") rewritten[i] = hasForgeLevel(r, r.kept[i].name);
  }
  writeRecord(r, [&](std::string_view object, std::string_view name, std::string& out, std::size_t start) {
    if (KeptMember* k = findKept(r.kept, object, name)) {
      rewritten[static_cast<std::size_t>(k - r.kept.data())] = std::string_view(out).substr(start) != k->asRead;
    }
  });
  std::size_t i = 0;
  std::erase_if(r.kept, [&](const KeptMember&) { return rewritten[i++]; });
}

std::optional<SaveJson> parseSaveJson(std::string_view text) {
  TreeBuilder builder;
  if (!Json::sax_parse(asStrictJson(text), &builder)) return std::nullopt;
  return builder.take();
}

SaveRecord saveFromParsed(const SaveJson& parsed) {
  SaveRecord r = defaultSave();
  if (!parsed.is_object()) return r;
  Reader top(parsed, "", r.kept);

  // v is kept as stored: there is one version so far and nothing to migrate.
  top.number("v", r.v);
  top.count("gold", r.gold);

  // forge and heroes are taken whole, not merged with the defaults: an empty
  // stored list means no hero is unlocked. A level that cannot be one is
  // kept as stored and reads as 0, like a missing one; an entry of the
  // heroes that is no id is dropped.
  if (const Json* forge = top.typed("forge", Json::value_t::object)) {
    Reader levels(*forge, "forge", r.kept);
    for (auto it = forge->begin(); it != forge->end(); ++it) {
      if (isFiniteNumber(it.value())) {
        r.forge.emplace_back(it.key(), forgeLevelInRange(it.key(), it.value().get<double>()));
      } else if (!it.value().is_null()) {
        levels.keep(it.key(), it.value());
      }
    }
  }
  if (const Json* heroes = top.typed("heroes", Json::value_t::array)) {
    r.heroes.clear();
    for (const Json& id : *heroes) {
      if (id.is_string()) r.heroes.push_back(id.get<std::string>());
    }
  }
  top.text("hero", r.hero);

  // best, daily and settings are overlaid on the defaults, so a record
  // written before a setting existed still gets that setting's default.
  if (const Json* best = top.typed("best", Json::value_t::object)) {
    Reader in(*best, "best", r.kept);
    in.number("time", r.best.time);
    r.best.time = std::clamp(r.best.time, 0.0, BEST_TIME_CAP);
    in.count("kills", r.best.kills);
    in.count("level", r.best.level);
    r.bestExtra = unknownMembers(*best, BEST_MEMBERS);
  }
  if (const Json* daily = top.typed("daily", Json::value_t::object)) {
    Reader in(*daily, "daily", r.kept);
    in.text("key", r.daily.key);
    in.count("best", r.daily.best);
    r.dailyExtra = unknownMembers(*daily, DAILY_MEMBERS);
  }
  top.count("runs", r.runs);
  top.count("wins", r.wins);
  if (const Json* settings = top.typed("settings", Json::value_t::object)) {
    Reader in(*settings, "settings", r.kept);
    in.boolean("sound", r.settings.sound);
    in.boolean("music", r.settings.music);
    in.boolean("shake", r.settings.shake);
    in.boolean("numbers", r.settings.numbers);
    in.boolean("fullscreen", r.fullscreen);
    in.text("boardName", r.boardName);
    in.number("musicVolume", r.musicVolume);
    r.musicVolume = volumeInRange(r.musicVolume);
    in.number("effectsVolume", r.effectsVolume);
    r.effectsVolume = volumeInRange(r.effectsVolume);
    in.boolean("focusPause", r.focusPause);
    if (const Json* j = in.typed("fewerFlashes", Json::value_t::boolean)) r.fewerFlashes = j->get<bool>();
    if (const Json* keys = in.typed("keys", Json::value_t::object)) {
      r.keys = keyBindings(*keys);
      r.keysExtra = unknownMembers(*keys, KEYS_MEMBERS);
    }
    r.settingsExtra = unknownMembers(*settings, SETTINGS_MEMBERS);
  }

  r.extra = unknownMembers(parsed, RECORD_MEMBERS);

  // What each kept member reads as now is what the writer makes of it.
  if (!r.kept.empty()) {
    writeRecord(r, [&r](std::string_view object, std::string_view name, std::string& out, std::size_t start) {
      if (KeptMember* k = findKept(r.kept, object, name)) k->asRead = out.substr(start);
    });
  }
  return r;
}

SaveRecord saveFromJson(std::string_view text) {
  if (text.empty()) return defaultSave();
  const std::optional<SaveJson> parsed = parseSaveJson(text);
  return parsed ? saveFromParsed(*parsed) : defaultSave();
}

}  // namespace orvalith
