/*
 * Keeps each replay as base64 text in its own storage item, and tracks the daily ones through a
 * comma-joined list of day keys. storeDaily reads that list, writes or drops the day's item, trims
 * the oldest days along with their items, then writes the list back. dailyDays reads the list
 * tolerantly, ignoring unknown or repeated entries.
 */
#include "progress/replay_store.h"

#include <algorithm>

#include "base/base64.h"

namespace orvalith {

namespace {

std::string dailyItemKey(std::string_view day) {
  std::string key = DAILY_REPLAY_PREFIX;
  key += day;
  return key;
}

// A daily key as the game writes them, YYYY-MM-DD: anything else in the
// list of days was not written by the game and is ignored.
bool isDay(std::string_view day) {
  // Checks shape only: month and day are not range-checked.
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
  for (std::size_t i = 0; i < day.size(); ++i) {
    if (i != 4 && i != 7 && (day[i] < '0' || day[i] > '9')) return false;
  }
  return true;
}

}  // namespace

std::optional<ReplayBytes> ReplayStore::readItem(const std::string& key) {
  const std::optional<std::string> text = storage_.read(key);
  if (!text) return std::nullopt;
  std::optional<ReplayBytes> bytes = base64Decode(*text);
  // Text that does not decode is removed, so it is not offered again.
  if (!bytes) storage_.remove(key);
  return bytes;
}

bool ReplayStore::storeLast(std::span<const std::uint8_t> bytes) {
  if (storage_.write(LAST_REPLAY_KEY, base64Encode(bytes))) return true;
  // Removing on refusal keeps an older replay from standing in for the run just finished.
  storage_.remove(LAST_REPLAY_KEY);
  return false;
}

std::optional<ReplayBytes> ReplayStore::last() { return readItem(LAST_REPLAY_KEY); }

bool ReplayStore::hasLast() { return storage_.read(LAST_REPLAY_KEY).has_value(); }

bool ReplayStore::storeDaily(std::string_view day, std::span<const std::uint8_t> bytes) {
  std::vector<std::string> days = dailyDays();
  const std::string key = dailyItemKey(day);
  const bool stored = storage_.write(key, base64Encode(bytes));
  // Dropping the day first means a replaced day is listed once. On refusal the day stays out of
  // the list and its item is removed.
  days.erase(std::remove(days.begin(), days.end(), day), days.end());
  if (stored) {
    days.emplace_back(day);
    // Daily keys sort as dates.
    std::sort(days.begin(), days.end());
  } else {
    storage_.remove(key);
  }
  // With seven days kept and a newer one stored, the list holds eight, so the oldest day loses its
  // item and its place.
  while (days.size() > KEPT_DAILY_REPLAYS) {
    storage_.remove(dailyItemKey(days.front()));
    days.erase(days.begin());
  }
  writeDays(days);
  return stored;
}

std::optional<ReplayBytes> ReplayStore::daily(std::string_view day) {
  if (!isDay(day)) return std::nullopt;
  return readItem(dailyItemKey(day));
}

void ReplayStore::forgetAll() {
  forgetDaily();
  storage_.remove(LAST_REPLAY_KEY);
}

void ReplayStore::forgetDaily() {
  for (const std::string& day : dailyDays()) storage_.remove(dailyItemKey(day));
  storage_.remove(DAILY_REPLAY_DAYS_KEY);
}

std::vector<std::string> ReplayStore::dailyDays() {
  std::vector<std::string> days;
  const std::optional<std::string> text = storage_.read(DAILY_REPLAY_DAYS_KEY);
  if (!text) return days;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view day = rest.substr(0, comma);
    // Empty pieces and non-date entries fail isDay, and a day listed twice is kept once.
    if (isDay(day) && std::find(days.begin(), days.end(), day) == days.end()) days.emplace_back(day);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  std::sort(days.begin(), days.end());
  return days;
}

void ReplayStore::writeDays(const std::vector<std::string>& days) {
  if (days.empty()) {
    storage_.remove(DAILY_REPLAY_DAYS_KEY);
    return;
  }
  std::string text;
  for (const std::string& day : days) {
    if (!text.empty()) text += ',';
    text += day;
  }
  storage_.write(DAILY_REPLAY_DAYS_KEY, text);
}

}  // namespace orvalith
