// What the board keeps: each day's entries with their replays, every run it
// accepted with its first player, the used tickets with the answers they
// were given, and what operators removed or blocked. Every operation is
// written once, over SqlConnection, for both databases.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
  std::string removed;  // why an operator removed it; empty when it stands
};

// A verified run to be kept, with whom it belongs to.
struct NewEntry {
  std::string day;
  std::string player;  // 32 lower-case hex digits
  BoardEntry shown;    // what the board shows of it
  std::string digest;    // 16 hex digits: the replayed run's whole state
  std::string identity;  // 16 hex digits: what was played (replay/run_identity.h)
  std::string replaySha; // the file's SHA-256, 64 hex digits
  std::int64_t submittedMs = 0;
  std::span<const std::uint8_t> replay;
  std::string ticketId;
  std::int64_t ticketExpiresMs = 0;
};

enum class SubmitResult {
  Best,        // kept: the player's first or better run of the day
  NotBest,     // the player's entry already scores as much or more; not kept
  TicketUsed,  // the ticket's claim was answered meanwhile; nothing changed
  RunTaken,    // this very run was accepted from another player first
};

struct SubmitOutcome {
  SubmitResult result = SubmitResult::Best;
  int rank = 0;  // Best, NotBest: the player's rank on the day's board
};

// What a ticket is, asked for a file's verification.
struct TicketClaim {
  enum class Kind {
    Claimed,    // unused until now, now used by this file
    Answered,   // used by this very file, and answered: status and body
    InUse,      // used by this very file, whose verification runs elsewhere
    OtherFile,  // used by another file
  };
  Kind kind = Kind::Claimed;
  unsigned status = 0;
  std::string body;
};

// The answer kept on a ticket for a submission's outcome.
using TicketAnswer = std::function<std::pair<unsigned, std::string>(const SubmitOutcome&)>;

class BoardStore {
 public:
  explicit BoardStore(SqlConnection& db) : db_(db) {}

  // For the stores of other things on the same connection.
  SqlConnection& connection() { return db_; }

  // Uses the ticket for the file with SHA-256 replaySha at nowMs, unless it
  // was used before. A claim with no answer older than staleMs (its server
  // died while verifying) is taken over by the same file.
  TicketClaim claimTicket(std::string_view ticketId, std::int64_t expiresMs, std::string_view replaySha,
                          std::int64_t nowMs, std::int64_t staleMs);
  // Lets the same file take over a claim at once (its sender left while it
  // was verified); the ticket stays that file's.
  void releaseClaim(std::string_view ticketId);
  // Keeps the answer a claimed ticket's submission was given.
  void answerTicket(std::string_view ticketId, unsigned status, std::string_view body);

  // In one transaction, on a ticket claimed by claimTicket: remembers the
  // run as the player's unless another player's it already is, keeps the
  // entry and its replay when it is the player's best, ranks the player's
  // entry and keeps on the ticket the answer that answer makes of all that.
  // A process killed at any moment leaves either all of it or none.
  SubmitOutcome submit(const NewEntry& entry, const TicketAnswer& answer);

  // Whether a ticket with this id was used.
  bool ticketUsed(std::string_view ticketId);

  // The player who first sent a run accepted on day whose file had this
  // SHA-256, if any.
  std::optional<std::string> fileSender(std::string_view day, std::string_view replaySha);
  // Why the player is blocked, or why their entry of day was removed; empty
  // when neither.
  std::string barred(std::string_view day, std::string_view player);

  // Whether the database takes writes now: writes one row. Throws SqlError
  // when it does not.
  void checkWrites(std::int64_t nowMs);

  // An operator's removal of the day's entry with this fingerprint, keeping
  // reason; false when no standing entry has it.
  bool removeEntry(std::string_view day, std::string_view fingerprint, std::string_view reason);
  // An operator's block of a player: none of their runs is taken any more,
  // and their standing entries are removed with reason. Returns how many.
  std::int64_t blockPlayer(std::string_view player, std::string_view reason, std::int64_t nowMs);

  // The first limit entries of the day, best first, removed ones in the
  // place they had; ties go to the earlier submission.
  std::vector<BoardEntry> board(std::string_view day, int limit);

  // The replay of the best-ranked entry of the day with this fingerprint;
  // removed tells why, when that entry was removed (and nothing is
  // returned).
  std::optional<std::string> replay(std::string_view day, std::string_view fingerprint, std::string& removed);

  // Forgets used tickets that expired before nowMs; returns how many.
  std::int64_t forgetExpiredTickets(std::int64_t nowMs);

 private:
  int rankOf(std::string_view day, std::string_view player);

  SqlConnection& db_;
};

}  // namespace orvalith::board
