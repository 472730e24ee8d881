/*
 * Keeps each day's board entries together with when they were read, whether a read is in flight,
 * and the replies waiting for it. startRead opens one read and put or readFailed closes it.
 * Closing clears the flag and hands every waiter its result.
 */
#include "board/board_cache.h"

namespace orvalith::board {

BoardCache::Day& BoardCache::dayOf(std::string_view day) {
  if (auto found = days_.find(day); found != days_.end()) return found->second;
  // When the cache is full, the day with the oldest readMs that is not being read is evicted. If
  // every day is being read, none is evicted and the map grows past BOARD_CACHED_DAYS.
  if (days_.size() >= BOARD_CACHED_DAYS) {
    // The least recently read day that nobody waits for.
    auto oldest = days_.end();
    for (auto it = days_.begin(); it != days_.end(); ++it) {
      if (it->second.reading) continue;
      if (oldest == days_.end() || it->second.readMs < oldest->second.readMs) oldest = it;
    }
    if (oldest != days_.end()) days_.erase(oldest);
  }
  return days_[std::string(day)];
}

const BoardCache::Entries* BoardCache::find(std::string_view day, std::int64_t nowMs, bool& fresh) const {
  const auto found = days_.find(day);
  // A day whose first read has started but not finished has known false, so it counts as absent.
  if (found == days_.end() || !found->second.known) return nullptr;
  fresh = nowMs - found->second.readMs < BOARD_FRESH_MS;
  return &found->second.entries;
}

bool BoardCache::startRead(std::string_view day) {
  Day& d = dayOf(day);
  if (d.reading) return false;
  d.reading = true;
  return true;
}

void BoardCache::wait(std::string_view day, Waiter waiter) { dayOf(day).waiters.push_back(std::move(waiter)); }

void BoardCache::put(std::string_view day, Entries entries, std::int64_t readMs) {
  Day& d = dayOf(day);
  // A read that started before a newer one ended changes nothing.
  if (!d.known || readMs >= d.readMs) {
    d.entries = std::move(entries);
    d.known = true;
    d.readMs = readMs;
  }
  d.reading = false;
  // The waiters are moved out before any is called, so a waiter that registers another for this
  // day does not change the list being walked.
  std::vector<Waiter> waiters = std::move(d.waiters);
  d.waiters.clear();
  for (Waiter& w : waiters) w(&d.entries);
}

void BoardCache::readFailed(std::string_view day) {
  Day& d = dayOf(day);
  d.reading = false;
  std::vector<Waiter> waiters = std::move(d.waiters);
  d.waiters.clear();
  for (Waiter& w : waiters) w(nullptr);
}

}  // namespace orvalith::board
