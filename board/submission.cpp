#include "board/submission.h"

#include "board/board_json.h"
#include "board/checkin_witness.h"
#include "board/player_fields.h"
#include "board/run_verifier.h"
#include "board/store/checkin_store.h"
#include "sim/daily.h"
#include "sim/digest.h"

namespace orvalith::board {

namespace {

constexpr std::int64_t DAY_MS = 86400000;

}  // namespace

std::optional<Refusal> checkSubmission(std::string_view day, const SubmissionHeaders& headers, std::size_t bodySize,
                                       const TicketSigner& tickets, std::int64_t nowMs, CheckedSubmission& out) {
  if (!isDateKey(day)) return Refusal{404, "no such day"};
  if (day != dateKeyAt(nowMs) && day != dateKeyAt(nowMs - DAY_MS)) {
    return Refusal{422, "runs are taken for today and yesterday (UTC) only"};
  }
  CheckedSubmission checked;
  checked.day = day;
  std::string error;
  if (!checkPlayerName(headers.name, checked.name, error)) return Refusal{400, error};
  if (!checkPlayerId(headers.player, checked.player, error)) return Refusal{400, error};
  if (headers.contentType != "application/octet-stream") {
    return Refusal{415, "the replay is sent as application/octet-stream"};
  }
  if (bodySize > MAX_REPLAY_BYTES) return Refusal{413, "the replay is larger than 1 MiB"};
  if (headers.ticket.empty()) return Refusal{403, "the run has no ticket"};
  switch (tickets.check(headers.ticket, nowMs, checked.ticket)) {
    case TicketFault::Unknown:
      return Refusal{403, "unknown ticket"};
    case TicketFault::Expired:
      return Refusal{403, "the ticket has expired"};
    case TicketFault::None:
      break;
  }
  if (dateKeyAt(checked.ticket.issuedMs) != day) return Refusal{403, "the ticket is for another day"};
  out = std::move(checked);
  return std::nullopt;
}

ApiAnswer completeSubmission(const CheckedSubmission& submission, std::span<const std::uint8_t> replay,
                             BoardStore& store, std::int64_t nowMs, bool witnessRuns, bool& boardChanged) {
  boardChanged = false;
  // Checked before the replay is played, and again when the run is kept.
  if (store.ticketUsed(submission.ticket.id)) return refusalAnswer({409, "the ticket was already used"});

  // The check-ins, cheap to judge, are judged before the replay is played;
  // the play stops where the replay leaves them.
  std::optional<CheckInWitness> witness;
  if (witnessRuns) {
    witness.emplace(CheckInStore(store.connection()).of(submission.ticket.id));
    if (auto refusal = witness->beforePlay()) return refusalAnswer(*refusal);
  }
  VerifiedRun run;
  if (auto refusal = verifyDailyRun(replay, submission.day, witness ? &*witness : nullptr, run)) {
    return refusalAnswer(*refusal);
  }

  NewEntry entry;
  entry.day = submission.day;
  entry.player = submission.player;
  entry.shown = BoardEntry{submission.name,
                           static_cast<std::int64_t>(run.score),
                           run.t,
                           run.kills,
                           run.level,
                           run.won,
                           run.hero,
                           forgeJson(run.forge),
                           runFingerprint(run.digest)};
  entry.digest = digestHex(run.digest);
  entry.submittedMs = nowMs;
  entry.replay = replay;
  entry.ticketId = submission.ticket.id;
  entry.ticketExpiresMs = submission.ticket.issuedMs + TICKET_LIFETIME_MS;

  const SubmitOutcome outcome = store.submit(entry);
  // About one submission in 256 (by its random ticket id) also forgets the
  // used tickets that no server, whatever its clock's skew, still takes.
  if (submission.ticket.id.starts_with("00")) {
    store.forgetExpiredTickets(nowMs - TICKET_CLOCK_SKEW_MS);
    CheckInStore(store.connection()).forgetOlder(nowMs - TICKET_LIFETIME_MS - TICKET_CLOCK_SKEW_MS);
  }
  switch (outcome.result) {
    case SubmitResult::TicketUsed:
      return refusalAnswer({409, "the ticket was already used"});
    case SubmitResult::RunTaken:
      return refusalAnswer({409, "this run is already on the board"});
    case SubmitResult::Best:
    case SubmitResult::NotBest:
      break;
  }
  boardChanged = outcome.result == SubmitResult::Best;
  return ApiAnswer{201, submittedJson(outcome.rank, entry.shown.score, entry.shown.fingerprint, boardChanged)};
}

}  // namespace orvalith::board
