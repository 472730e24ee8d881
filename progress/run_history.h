// The last finished runs, kept beside the save record (never inside it) as
// one storage item of JSON, newest first: what the "Runs" screen lists and
// charts, and what a progress file carries along with the record. The item
// is read afresh before every change, so a run another tab banked meanwhile
// is kept too. It is the first thing a full storage gives up: losing it
// costs the player a list, never progress.
//
// Who calls: the app controller, when a run is banked (add), when the Runs
// screen opens (runs), when the save needs room (forget), and to export and
// import progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage.h"

namespace orvalith {

inline constexpr const char* RUN_HISTORY_KEY = "orvalith.runs";
// A stored history that could not be read, set aside before a new one is
// written over it.
inline constexpr const char* UNREADABLE_RUN_HISTORY_KEY = "orvalith.runs.unreadable";
inline constexpr std::size_t KEPT_RUNS = 50;

struct PastRun {
  std::int64_t endedMs = 0;  // when it was banked, milliseconds since 1970 (UTC)
  std::string hero;          // the hero's id
  std::string daily;         // the daily key of a daily run; "" for an ordinary run
  double time = 0;           // seconds survived, uncapped
  int level = 1;
  int kills = 0;
  double gold = 0;         // banked: found and the run bonus
  bool won = false;
  std::string topWeapon;   // the id of the weapon that dealt the most damage; "" when none dealt any
  std::string fingerprint;  // the run's fingerprint, which finds its replay while one is kept

  bool operator==(const PastRun&) const = default;
};

// The runs as JSON text (a list, in the order given), as stored and as a
// progress file carries them.
std::string runsToJson(const std::vector<PastRun>& runs);
// The runs a JSON list holds; an entry that is not a run as written by
// runsToJson (a member missing, of the wrong type or out of range) is left
// out, and at most KEPT_RUNS are read. None when text is no JSON list.
std::optional<std::vector<PastRun>> runsFromJson(std::string_view text);

class RunHistory {
 public:
  // storage must outlive the history.
  explicit RunHistory(Storage& storage) : storage_(storage) {}

  // The kept runs, newest first; none kept, or an item that cannot be read,
  // gives none.
  std::vector<PastRun> runs();
  // Keeps run as the newest, forgetting those beyond KEPT_RUNS. When storage
  // refuses the item, the oldest runs are given up, half of them at a time,
  // until it fits; false when not even the newest alone fits.
  bool add(const PastRun& run);
  // Keeps runs (newest first; an imported history) in place of the kept
  // ones, as add does when storage refuses.
  bool replace(std::vector<PastRun> runs);
  // Gives the item's room back to storage.
  void forget();

 private:
  bool write(std::vector<PastRun> runs);

  Storage& storage_;
};

}  // namespace orvalith
