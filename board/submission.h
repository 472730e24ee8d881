// A submitted daily run, from its request to its answer, in two stages: the
// checks that need neither the database nor the replay's play, made on the
// network thread before the submission is queued, and then, on a worker,
// the cheap checks in the database (a blocked player, a file another player
// sent first, the ticket, the run's check-ins), and only then the replay
// played and the run kept.
#pragma once

#include <atomic>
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

// The number of frames a replay's trailer claims (0 for a file too short to
// have one), read without decoding: decoding holds the stream to it.
std::uint64_t claimedFrames(std::span<const std::uint8_t> replay);

// The first stage: day is the {day} of the path, which must be today or
// yesterday (UTC) at nowMs; the name, the player id, the body's type and
// size; and the ticket: signed by this server's key, not expired, and taken
// on that day.
std::optional<Refusal> checkSubmission(std::string_view day, const SubmissionHeaders& headers, std::size_t bodySize,
                                       const TicketSigner& tickets, std::int64_t nowMs, CheckedSubmission& out);

// How long a ticket's verification may stay unanswered before the same file
// may take it over (its server died while verifying).
inline constexpr std::int64_t CLAIM_STALE_MS = 60000;

// What the second stage did.
struct CompletedSubmission {
  ApiAnswer answer;
  bool boardChanged = false;  // the day's board now differs
  double cpuSeconds = 0;      // spent playing the replay
};

// The second stage, on a worker. Before anything is played: the player is
// not blocked and their entry of the day not removed; the file was not
// accepted from another player before; the ticket is used now, by this file
// (a ticket used before by the same file gets the answer it got then, and
// takes no more check-ins); when witnessRuns, the ticket's check-ins agree
// among themselves (board/checkin_witness.h). Then the replay is verified
// as the day's daily run, passing each check-in's digest at its time (the
// play stops where it leaves them), and kept unless its run is another
// player's. The answer is kept on the ticket. Nothing is done once
// abandoned is set (its sender left). Throws SqlError when the database
// fails.
CompletedSubmission completeSubmission(const CheckedSubmission& submission, std::span<const std::uint8_t> replay,
                                       BoardStore& store, std::int64_t nowMs, bool witnessRuns,
                                       const std::atomic<bool>& abandoned);

}  // namespace orvalith::board
