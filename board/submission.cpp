/*
 * Runs a daily submission through two stages. checkSubmission validates the path's day, the
 * headers, the body size and the signed ticket without the database, and fills a
 * CheckedSubmission. completeSubmission takes that result and the replay, checks the store, claims
 * the ticket, optionally judges the ticket's check-ins, plays the replay and keeps the entry. Each
 * early exit of the second stage yields an ApiAnswer rather than throwing. Refusals after the
 * claim are stored on the ticket, while a sender who left releases the claim instead.
 */
#include "board/submission.h"

#include <time.h>

#include "board/board_json.h"
#include "board/checkin_witness.h"
#include "board/player_fields.h"
#include "board/run_verifier.h"
#include "board/signing.h"
#include "board/store/checkin_store.h"
#include "sim/daily.h"
#include "sim/digest.h"

namespace orvalith::board {

namespace {

// A day in milliseconds: 24 × 60 × 60 × 1000.
constexpr std::int64_t DAY_MS = 86400000;

}  // namespace

std::uint64_t claimedFrames(std::span<const std::uint8_t> replay) {
  // The trailer: the frame count and the digest, 8 bytes each, little-endian.
  if (replay.size() < 16) return 0;
  std::uint64_t frames = 0;
  for (std::size_t i = 0; i < 8; ++i) frames |= std::uint64_t{replay[replay.size() - 16 + i]} << (8 * i);
  return frames;
}

std::optional<Refusal> checkSubmission(std::string_view day, const SubmissionHeaders& headers, std::size_t bodySize,
                                       const TicketSigner& tickets, std::int64_t nowMs, CheckedSubmission& out) {
  if (!isDateKey(day)) return Refusal{404, "no such day"};
  // Because yesterday's key is also accepted, a run played until just after midnight UTC still
  // goes on the board of the day it was played for.
  if (day != dateKeyAt(nowMs) && day != dateKeyAt(nowMs - DAY_MS)) {
    return Refusal{422, "runs are taken for today and yesterday (UTC) only"};
  }
  // checked is filled locally and moved into out only when every check passes, so a refusal leaves
  // out untouched.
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
  // The ticket's issue time must fall on the path's day, so a ticket taken yesterday cannot enter
  // today's board.
  if (dateKeyAt(checked.ticket.issuedMs) != day) return Refusal{403, "the ticket is for another day"};
  out = std::move(checked);
  return std::nullopt;
}

namespace {

constexpr const char* RUN_TAKEN = "this run was already sent by another player";

// Counts CPU time of this thread only, so time spent waiting on the database or on other threads
// is excluded; 2 s and 500000000 ns give 2.5.
double threadCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

CompletedSubmission completeSubmission(const CheckedSubmission& submission, std::span<const std::uint8_t> replay,
                                       BoardStore& store, std::int64_t nowMs, bool witnessRuns,
                                       const std::atomic<bool>& abandoned) {
  CompletedSubmission done;
  const ApiAnswer left = refusalAnswer({503, "the run's sender left before it was verified"});
  if (abandoned.load()) {
    done.answer = left;
    return done;
  }
  // A non-empty reason refuses the run, with that reason as the message.
  if (const std::string why = store.barred(submission.day, submission.player); !why.empty()) {
    done.answer = refusalAnswer({403, why});
    return done;
  }
  const std::string sha = sha256Hex(replay);
  // A player sending their own file again passes here and is then handled by the ticket claim.
  if (const std::optional<std::string> sender = store.fileSender(submission.day, sha);
      sender && *sender != submission.player) {
    done.answer = refusalAnswer({409, RUN_TAKEN});
    return done;
  }
  const Ticket& ticket = submission.ticket;
  // The ticket is held until its own expiry, and a claim left unanswered for CLAIM_STALE_MS may be
  // taken over by the same file.
  const TicketClaim claim = store.claimTicket(ticket.id, ticket.issuedMs + TICKET_LIFETIME_MS, sha, nowMs,
                                              CLAIM_STALE_MS);
  switch (claim.kind) {
    case TicketClaim::Kind::Answered:
      done.answer = ApiAnswer{claim.status, claim.body};
      return done;
    case TicketClaim::Kind::InUse:
      done.answer = refusalAnswer({503, "the run of this ticket is still being verified"}, 2);
      return done;
    case TicketClaim::Kind::OtherFile:
      done.answer = refusalAnswer({409, "the ticket was already used"});
      return done;
    case TicketClaim::Kind::Claimed:
      break;
  }

  // The check-ins, read once the ticket takes no more, are judged before
  // the replay is played; the play stops where the replay leaves them.
  std::optional<CheckInWitness> witness;
  std::optional<Refusal> refusal;
  if (witnessRuns) {
    witness.emplace(CheckInStore(store.connection()).of(ticket.id));
    // A refusal from the check-ins skips the play entirely.
    refusal = witness->beforePlay();
  }
  VerifiedRun run;
  if (!refusal) {
    const double cpuBefore = threadCpuSeconds();
    // The witness is null when witnessRuns is off; cpuSeconds covers only this call.
    refusal = verifyDailyRun(replay, submission.day, witness ? &*witness : nullptr, abandoned, run);
    done.cpuSeconds = threadCpuSeconds() - cpuBefore;
  }
  if (abandoned.load()) {
    // The ticket stays this file's, and its sender may send it again at once.
    store.releaseClaim(ticket.id);
    done.answer = left;
    return done;
  }
  if (refusal) {
    done.answer = refusalAnswer(*refusal);
    // Storing the refusal on the ticket means the same ticket sent again with the same file gets
    // this answer back from the claim.
    store.answerTicket(ticket.id, done.answer.status, done.answer.body);
    return done;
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
                           runFingerprint(run.digest),
                           {}};
  entry.digest = digestHex(run.digest);
  entry.identity = run.identity;
  entry.replaySha = sha;
  entry.submittedMs = nowMs;
  entry.replay = replay;
  entry.ticketId = ticket.id;
  entry.ticketExpiresMs = ticket.issuedMs + TICKET_LIFETIME_MS;

  // answerOf is both handed to store.submit, as status and body, and used for the returned answer,
  // so the two agree for every outcome.
  const auto answerOf = [&](const SubmitOutcome& outcome) -> ApiAnswer {
    if (outcome.result == SubmitResult::RunTaken) return refusalAnswer({409, RUN_TAKEN});
    if (outcome.result == SubmitResult::TicketUsed) return refusalAnswer({409, "the ticket was already used"});
    return ApiAnswer{201, submittedJson(outcome.rank, entry.shown.score, entry.shown.fingerprint,
                                        outcome.result == SubmitResult::Best)};
  };
  const SubmitOutcome outcome = store.submit(entry, [&](const SubmitOutcome& o) {
    ApiAnswer a = answerOf(o);
    return std::pair<unsigned, std::string>(a.status, std::move(a.body));
  });
  // About one submission in 256 (by its random ticket id) also forgets the
  // used tickets and the check-ins that no server, whatever its clock's
  // skew, still takes.
  if (ticket.id.starts_with("00")) {
    // Tickets are forgotten only once expired by more than the skew, and check-ins only once older
    // than a ticket's whole lifetime plus the skew.
    store.forgetExpiredTickets(nowMs - TICKET_CLOCK_SKEW_MS);
    CheckInStore(store.connection()).forgetOlder(nowMs - TICKET_LIFETIME_MS - TICKET_CLOCK_SKEW_MS);
  }
  done.answer = answerOf(outcome);
  // Only a new best entry changes the board; a run that is not the player's best is still answered
  // 201.
  done.boardChanged = outcome.result == SubmitResult::Best;
  return done;
}

}  // namespace orvalith::board
