/*
 * Stores the run history as one JSON array under RUN_HISTORY_KEY, newest first. Reading parses
 * through parseSaveJson and keeps each entry whose members all pass their checks, up to KEPT_RUNS.
 * Writing caps the list, sets aside a stored text this code cannot read, and halves the list until
 * storage takes it.
 */
#include "progress/run_history.h"

#include <cmath>

#include "progress/save_json.h"

namespace orvalith {

namespace {

// The optional strings daily and top are left out when empty; fromJson reads their absence back as
// "".
SaveJson toJson(const PastRun& r) {
  SaveJson j = SaveJson::object();
  j["ended"] = r.endedMs;
  j["hero"] = r.hero;
  if (!r.daily.empty()) j["daily"] = r.daily;
  j["time"] = r.time;
  j["level"] = r.level;
  j["kills"] = r.kills;
  j["gold"] = r.gold;
  j["won"] = r.won;
  if (!r.topWeapon.empty()) j["top"] = r.topWeapon;
  j["fingerprint"] = r.fingerprint;
  return j;
}

// A finite number from 0 to max, or none.
std::optional<double> amount(const SaveJson& j, const char* name, double max) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  // NaN and infinity fail isfinite, so only values from 0 to max inclusive are kept.
  if (!std::isfinite(v) || v < 0 || v > max) return std::nullopt;
  return v;
}

// A string member of at most 32 bytes; "" when absent and optional.
std::optional<std::string> word(const SaveJson& j, const char* name, bool optional) {
  const auto it = j.find(name);
  if (it == j.end()) return optional ? std::optional<std::string>("") : std::nullopt;
  // A non-string, or a string over 32 bytes, fails even when the member is optional.
  if (!it->is_string() || it->get_ref<const std::string&>().size() > 32) return std::nullopt;
  return it->get<std::string>();
}

std::optional<PastRun> fromJson(const SaveJson& j) {
  if (!j.is_object()) return std::nullopt;
  // Whole numbers beyond what a double holds exactly are no time or count
  // the game writes.
  constexpr double EXACT = 9007199254740991.0;
  const std::optional<double> ended = amount(j, "ended", EXACT);
  const std::optional<double> time = amount(j, "time", EXACT);
  const std::optional<double> level = amount(j, "level", 1e9);
  const std::optional<double> kills = amount(j, "kills", 2e9);
  const std::optional<double> gold = amount(j, "gold", EXACT);
  const std::optional<std::string> hero = word(j, "hero", false);
  const std::optional<std::string> daily = word(j, "daily", true);
  const std::optional<std::string> top = word(j, "top", true);
  const std::optional<std::string> fingerprint = word(j, "fingerprint", false);
  const auto won = j.find("won");
  // One bad or missing member drops the whole entry; the other entries still read.
  if (!ended || !time || !level || !kills || !gold || !hero || !daily || !top || !fingerprint || won == j.end() ||
      !won->is_boolean()) {
    return std::nullopt;
  }
  PastRun r;
  r.endedMs = static_cast<std::int64_t>(*ended);
  r.hero = *hero;
  r.daily = *daily;
  r.time = *time;
  r.level = static_cast<int>(*level);
  r.kills = static_cast<int>(*kills);
  r.gold = *gold;
  r.won = won->get<bool>();
  r.topWeapon = *top;
  r.fingerprint = *fingerprint;
  return r;
}

}  // namespace

std::string runsToJson(const std::vector<PastRun>& runs) {
  SaveJson list = SaveJson::array();
  for (const PastRun& r : runs) list.push_back(toJson(r));
  return list.dump(-1, ' ', false, SaveJson::error_handler_t::replace);
}

std::optional<std::vector<PastRun>> runsFromJson(std::string_view text) {
  const std::optional<SaveJson> parsed = parseSaveJson(text);
  // A non-array is unreadable and gives none, while an array whose entries all fail gives an empty
  // list; write relies on that difference.
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<PastRun> runs;
  for (const SaveJson& entry : *parsed) {
    // Only accepted entries count toward KEPT_RUNS, so skipped ones do not shorten the list.
    if (runs.size() == KEPT_RUNS) break;
    if (std::optional<PastRun> r = fromJson(entry)) runs.push_back(std::move(*r));
  }
  return runs;
}

std::vector<PastRun> RunHistory::runs() {
  const std::optional<std::string> text = storage_.read(RUN_HISTORY_KEY);
  if (!text) return {};
  std::optional<std::vector<PastRun>> runs = runsFromJson(*text);
  return runs ? std::move(*runs) : std::vector<PastRun>{};
}

bool RunHistory::add(const PastRun& run) {
  std::vector<PastRun> runs = this->runs();
  // Inserted at the front to keep newest first; write trims the oldest runs beyond KEPT_RUNS.
  runs.insert(runs.begin(), run);
  return write(std::move(runs));
}

bool RunHistory::replace(std::vector<PastRun> runs) { return write(std::move(runs)); }

void RunHistory::forget() { storage_.remove(RUN_HISTORY_KEY); }

bool RunHistory::write(std::vector<PastRun> runs) {
  // A stored text this program cannot read (a damaged one, or one a later
  // version wrote) is set aside rather than written over.
  const std::optional<std::string> stored = storage_.read(RUN_HISTORY_KEY);
  if (stored && !runsFromJson(*stored)) storage_.write(UNREADABLE_RUN_HISTORY_KEY, *stored);
  if (runs.size() > KEPT_RUNS) runs.resize(KEPT_RUNS);
  while (!runs.empty()) {
    if (storage_.write(RUN_HISTORY_KEY, runsToJson(runs))) return true;
    // Halves on each refusal, dropping the oldest runs: a list of 10 kept runs is tried as 10, 5,
    // 2 and 1 before the history is removed and false returned. An empty list goes straight to
    // removal.
    runs.resize(runs.size() / 2);
  }
  forget();
  return false;
}

}  // namespace orvalith
