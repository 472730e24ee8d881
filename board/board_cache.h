// The boards as last read from the database, per day, so that reads of a
// busy board cost no database work: each day's first entries as JSON texts,
// replaced whenever this server keeps a new entry for the day, and read
// again when older than a second (entries kept by other servers sharing the
// database show within that). Readers of a day not yet read wait for one
// read together. Used on the server's network thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvalith::board {

// A board holds at most this many entries; a read asks for up to as many.
inline constexpr int BOARD_MAX_LIMIT = 200;
// How long a board read from the database is served before it is read again.
inline constexpr std::int64_t BOARD_FRESH_MS = 1000;
// How many days are kept; the least recently read goes first.
inline constexpr std::size_t BOARD_CACHED_DAYS = 16;

class BoardCache {
 public:
  using Entries = std::vector<std::string>;
  // Called with the day's board once read, or with null when the read failed.
  using Waiter = std::function<void(const Entries*)>;

  // The day's board as last read, or null; fresh tells whether it was read
  // less than BOARD_FRESH_MS before nowMs.
  const Entries* find(std::string_view day, std::int64_t nowMs, bool& fresh) const;
  // Marks a read of the day as under way; false when one already is.
  bool startRead(std::string_view day);
  // Waits for the day's read under way.
  void wait(std::string_view day, Waiter waiter);
  // The day's board as read at readMs: kept, and handed to the waiters.
  void put(std::string_view day, Entries entries, std::int64_t readMs);
  // The read under way failed: the waiters are told so.
  void readFailed(std::string_view day);

 private:
  struct Day {
    Entries entries;
    bool known = false;
    std::int64_t readMs = 0;
    bool reading = false;
    std::vector<Waiter> waiters;
  };
  Day& dayOf(std::string_view day);

  std::map<std::string, Day, std::less<>> days_;
};

}  // namespace orvalith::board
