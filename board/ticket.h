// Tickets: what the game fetches when a daily run starts and hands back with
// the run's replay. A ticket is its issue time and a random id, signed with
// the server's secret (HMAC-SHA256), so any server holding the same secret
// checks it without having stored it; the database keeps the ids of used
// tickets, which makes each usable once.
//
// Text form: "v1.<issued ms>.<id: 32 hex digits>.<signature: 64 hex digits>".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvalith::board {

// How long after its issue a ticket is taken: a whole day, so that a run
// paused for long, or sent again after the board was unreachable, still
// counts; the day rules of a submission bound it further.
inline constexpr std::int64_t TICKET_LIFETIME_MS = 24ll * 3600 * 1000;
// How far in the future a ticket's issue time may lie: the clocks of servers
// sharing one secret differ by less.
inline constexpr std::int64_t TICKET_CLOCK_SKEW_MS = 5ll * 60 * 1000;

struct Ticket {
  std::string id;             // 32 lower-case hex digits
  std::int64_t issuedMs = 0;  // the issuing server's clock, ms since 1970 UTC
};

enum class TicketFault { None, Unknown, Expired };

class TicketSigner {
 public:
  explicit TicketSigner(std::vector<std::uint8_t> key) : key_(std::move(key)) {}

  // A new ticket issued now, with a fresh random id.
  std::string issue(std::int64_t nowMs) const;
  // The text of a given ticket.
  std::string sign(const Ticket& ticket) const;
  // Unknown: malformed, signed with another key, or issued in the future;
  // Expired: older than TICKET_LIFETIME_MS. out is set only when None.
  TicketFault check(std::string_view text, std::int64_t nowMs, Ticket& out) const;

 private:
  std::vector<std::uint8_t> key_;
};

}  // namespace orvalith::board
