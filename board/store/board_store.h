// What the board keeps: each day's entries with their replays, and the used
// tickets. Every operation is written once, over SqlConnection, for both
// databases.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/store/sql_connection.h"

namespace orvalith::board {

// One line of a day's board, in rank order.
struct BoardEntry {
  std::string name;
  std::int64_t score = 0;
  double seconds = 0;  // the run's time, uncapped
  int kills = 0;
  int level = 1;
  bool won = false;
  std::string hero;
  std::string forge;  // the Forge levels as a JSON object
  std::string fingerprint;
};

// A verified run to be kept, with whom it belongs to.
struct NewEntry {
  std::string day;
  std::string player;  // 32 lower-case hex digits
  BoardEntry shown;    // what the board shows of it
  std::string digest;  // 16 hex digits: the replayed run's whole state
  std::int64_t submittedMs = 0;
  std::span<const std::uint8_t> replay;
  std::string ticketId;
  std::int64_t ticketExpiresMs = 0;
};

enum class SubmitResult {
  Best,        // kept: the player's first or better run of the day
  NotBest,     // the player's entry already scores as much or more; not kept
  TicketUsed,  // the ticket was used before; nothing changed
  RunTaken,    // this very run is another player's entry; nothing changed
};

struct SubmitOutcome {
  SubmitResult result = SubmitResult::Best;
  int rank = 0;  // Best, NotBest: the player's rank on the day's board
};

class BoardStore {
 public:
  explicit BoardStore(SqlConnection& db) : db_(db) {}

  // For the stores of other things on the same connection.
  SqlConnection& connection() { return db_; }

  // In one transaction: marks the ticket used, keeps the entry and its
  // replay when it is the player's best, and ranks the player's entry. A
  // process killed at any moment leaves either all of it or none.
  SubmitOutcome submit(const NewEntry& entry);

  // Whether a ticket with this id was used.
  bool ticketUsed(std::string_view ticketId);

  // The first limit entries of the day, best first; ties go to the earlier
  // submission.
  std::vector<BoardEntry> board(std::string_view day, int limit);

  // The replay of the best-ranked entry of the day with this fingerprint.
  std::optional<std::string> replay(std::string_view day, std::string_view fingerprint);

  // Forgets used tickets that expired before nowMs; returns how many.
  std::int64_t forgetExpiredTickets(std::int64_t nowMs);

 private:
  // Whether the ticket was unused, marking it used.
  bool takeTicket(const NewEntry& entry);
  int rankOf(std::string_view day, std::string_view player);

  SqlConnection& db_;
};

}  // namespace orvalith::board
