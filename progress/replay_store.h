// Where replays are kept between sessions: the last finished run's replay,
// and for each of the most recent daily keys the replay of that day's best
// daily score. Each replay is its own storage item (the bytes as base64
// text), apart from the save record: a replay that is broken, missing or
// refused by storage never touches the save. A replay that does not fit is
// dropped, along with the one it was to replace, so what is offered is
// never an older run than the one named.
//
// Who calls: the app controller, when a run ends (store), when the menus
// are shown (what is available) and when one is watched or exported (read).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage.h"

namespace orvalith {

inline constexpr const char* LAST_REPLAY_KEY = "orvalith.replay.last";
// Followed by the daily key: "orvalith.replay.daily.2030-01-02".
inline constexpr const char* DAILY_REPLAY_PREFIX = "orvalith.replay.daily.";
// The daily keys that have a replay, oldest first, joined by commas.
inline constexpr const char* DAILY_REPLAY_DAYS_KEY = "orvalith.replay.days";
// A week of daily bests: older days are forgotten as new ones come.
inline constexpr std::size_t KEPT_DAILY_REPLAYS = 7;

using ReplayBytes = std::vector<std::uint8_t>;

class ReplayStore {
 public:
  // storage must outlive the store.
  explicit ReplayStore(Storage& storage) : storage_(storage) {}

  // Keeps bytes as the last run's replay. False when storage refused it;
  // the replay kept before is then gone too.
  bool storeLast(std::span<const std::uint8_t> bytes);
  // The last run's replay, or nothing when none is kept or its text is not
  // base64 (then it is forgotten).
  std::optional<ReplayBytes> last();
  bool hasLast();

  // Keeps bytes as the best daily run of day (a daily key), replacing that
  // day's, and forgets the days beyond the most recent KEPT_DAILY_REPLAYS.
  // False when storage refused it; that day then has no replay.
  bool storeDaily(std::string_view day, std::span<const std::uint8_t> bytes);
  std::optional<ReplayBytes> daily(std::string_view day);
  // The days with a kept replay, oldest first.
  std::vector<std::string> dailyDays();

  // Forgets every kept replay, giving their room back to storage.
  void forgetAll();
  // Forgets the daily bests' replays only: they go with the daily scores
  // of the record they were played for.
  void forgetDaily();

 private:
  std::optional<ReplayBytes> readItem(const std::string& key);
  void writeDays(const std::vector<std::string>& days);

  Storage& storage_;
};

}  // namespace orvalith
