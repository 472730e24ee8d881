// A submitted daily run, from its request to its answer, in two stages: the
// checks that need neither the database nor the replay's play, made on the
// network thread before the submission is queued, and then, on a worker,
// the run's check-ins judged, the replay played, and the run kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board/api_answer.h"
#include "board/refusal.h"
#include "board/store/board_store.h"
#include "board/ticket.h"

namespace orvalith::board {

// The largest replay taken: ten minutes of play take a few dozen kilobytes.
inline constexpr std::size_t MAX_REPLAY_BYTES = 1 << 20;

// The request's headers, as sent.
struct SubmissionHeaders {
  std::string_view contentType;
  std::string_view ticket;  // X-Orvalith-Ticket
  std::string_view name;    // X-Orvalith-Name
  std::string_view player;  // X-Orvalith-Player
};

// A submission past the first stage, with its fields in their checked form.
struct CheckedSubmission {
  std::string day;
  std::string name;
  std::string player;
  Ticket ticket;
};

// The first stage: day is the {day} of the path, which must be today or
// yesterday (UTC) at nowMs; the name, the player id, the body's type and
// size; and the ticket: signed by this server's key, not expired, and taken
// on that day.
std::optional<Refusal> checkSubmission(std::string_view day, const SubmissionHeaders& headers, std::size_t bodySize,
                                       const TicketSigner& tickets, std::int64_t nowMs, CheckedSubmission& out);

// The second stage, on a worker: an unused ticket; the replay verified as
// the day's daily run; when witnessRuns, witnessed as it was played by the
// ticket's check-ins (board/checkin_witness.h); then kept.
// boardChanged tells whether the day's board now differs. Throws SqlError
// when the database fails.
ApiAnswer completeSubmission(const CheckedSubmission& submission, std::span<const std::uint8_t> replay,
                             BoardStore& store, std::int64_t nowMs, bool witnessRuns, bool& boardChanged);

}  // namespace orvalith::board
