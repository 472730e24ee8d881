/*
 * Answers API requests by routing each path to one handler, refusing unknown paths with 404 and
 * wrong methods with 405 first. Health, tickets, refusals and boards already cached are answered
 * at once. Readiness checks, run verification, board reads and replays run as jobs on a worker
 * pool, and their results come back through toNetwork_, so the rate limiters, the per-key
 * verification counts, the board cache and the readiness state are never changed on a worker. A
 * submission raises its address and player verification counts before its job is posted. Its
 * wrapped reply lowers them and charges the CPU spent when the answer is delivered.
 */
#include "board/board_api.h"

#include "board/api_route.h"
#include "board/board_json.h"
#include "board/player_fields.h"
#include "board/server_log.h"
#include "board/submission.h"
#include "sim/daily.h"

namespace orvalith::board {

namespace {

// How long a client is asked to wait when every worker is busy.
constexpr unsigned BUSY_RETRY_SECONDS = 2;

// The 503 given whenever a worker queue is full, asking the client to retry after
// BUSY_RETRY_SECONDS.
ApiAnswer busy() { return refusalAnswer({503, "the board is busy; try again shortly"}, BUSY_RETRY_SECONDS); }

// Accepts exactly nine characters: four uppercase hex digits, a dash, then four more. For example
// "0A1F-BC23" passes, while "0a1f-bc23" (lowercase) and "0A1F_BC23" (no dash) fail.
bool isFingerprint(std::string_view text) {
  if (text.size() != 9 || text[4] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i != 4 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

// Each rate limiter is built from its own RateLimit in settings.limits. settings is copied into
// settings_, while tickets, clock and both pools are kept by reference.
BoardApi::BoardApi(const ApiSettings& settings, const TicketSigner& tickets, const UtcClock& clock, Workers& workers,
                   Workers& longWorkers, Post toNetwork)
    : settings_(settings),
      tickets_(tickets),
      clock_(clock),
      workers_(workers),
      longWorkers_(longWorkers),
      toNetwork_(std::move(toNetwork)),
      ticketsByAddress_(settings.limits.ticketsPerAddress),
      ticketsByPlayer_(settings.limits.ticketsPerPlayer),
      runsByAddress_(settings.limits.runsPerAddress),
      runsByPlayer_(settings.limits.runsPerPlayer),
      checkInsByAddress_(settings.limits.checkInsPerAddress),
      cpuByAddress_(settings.limits.cpuPerAddress),
      cpuByPlayer_(settings.limits.cpuPerPlayer) {}

// The route is resolved before the method is checked, so an unknown path gets 404 even when its
// method is also wrong.
void BoardApi::handle(ApiRequest request, Reply reply) {
  const ApiRoute route = apiRouteOf(request.path);
  if (route.kind == ApiRoute::Kind::Unknown) return reply(refusalAnswer({404, "no such API"}));
  if (!takesMethod(route, request.method)) {
    return reply(refusalAnswer({405, "this API takes " + std::string(route.method) + " only"}));
  }
  switch (route.kind) {
    case ApiRoute::Kind::Health:
      return reply(ApiAnswer{200, "{\"ok\":true}"});
    case ApiRoute::Kind::Ready:
      return ready(reply);
    case ApiRoute::Kind::Ticket:
      return ticket(request, reply);
    case ApiRoute::Kind::Submit: {
      // route.day is a view taken from request.path, so it is copied before request is moved away
      // on the next line.
      const std::string day(route.day);
      return submit(std::move(request), day, reply);
    }
    case ApiRoute::Kind::CheckIn:
      return checkIn(std::move(request), reply);
    case ApiRoute::Kind::Board:
      return board(route.day, request.query, reply);
    case ApiRoute::Kind::Replay:
      return replay(route.day, route.fingerprint, reply);
    // Unknown was already refused above; this case only completes the switch.
    case ApiRoute::Kind::Unknown:
      break;
  }
}

// Takes one token for key at the clock's now. When refused, it answers 429 itself with the
// limiter's retryAfter, so callers simply return when it yields true.
bool BoardApi::limited(RateLimiter& limiter, std::string_view key, const Reply& reply) {
  unsigned retryAfter = 0;
  if (limiter.take(key, clock_.nowMs(), retryAfter)) return false;
  reply(refusalAnswer({429, "too many requests; try again later"}, retryAfter));
  return true;
}

// The CPU budget is only inspected here (available, not take), because a run's cost is known only
// after verification and is charged in verified. Then the count of verifications under way for key
// is compared with limit, where 0 means no cap. For example, with verifyingPerPlayer 1, a player's
// second submission while the first is queued gets 429 with BUSY_RETRY_SECONDS.
bool BoardApi::overBudget(RateLimiter& budget, const std::map<std::string, unsigned, std::less<>>& verifying,
                          unsigned limit, std::string_view key, const Reply& reply) {
  unsigned retryAfter = 0;
  if (!budget.available(key, clock_.nowMs(), retryAfter)) {
    reply(refusalAnswer({429, "too much verification asked for; try again later"}, retryAfter));
    return true;
  }
  const auto found = verifying.find(key);
  if (limit && found != verifying.end() && found->second >= limit) {
    reply(refusalAnswer({429, "another run is being verified; try again when it is answered"}, BUSY_RETRY_SECONDS));
    return true;
  }
  return false;
}

// Charges the spent CPU seconds to both budgets, then lowers both verification counts. A count
// that reaches zero is erased, so the maps hold only keys with work under way; a key missing from
// a map is skipped.
void BoardApi::verified(const std::string& address, const std::string& player, double cpuSeconds) {
  const std::int64_t now = clock_.nowMs();
  cpuByAddress_.charge(address, now, cpuSeconds);
  cpuByPlayer_.charge(player, now, cpuSeconds);
  for (const auto& [map, key] : {std::pair{&verifyingByAddress_, &address}, std::pair{&verifyingByPlayer_, &player}}) {
    const auto found = map->find(*key);
    if (found != map->end() && --found->second == 0) map->erase(found);
  }
}

void BoardApi::ready(const Reply& reply) {
  const std::int64_t now = clock_.nowMs();
  // answer is built when called, so it reflects notReady_ at reply time: 200 when the last check
  // found nothing, 503 with the reason otherwise.
  const auto answer = [this] { return ApiAnswer{notReady_.empty() ? 200u : 503u, readyJson(notReady_)}; };
  // A check a second is enough for any load balancer, and bounds the
  // database work readiness asks for.
  if (readyChecking_ && readyCheckedMs_ < 0) return reply(busy());
  // Past the busy case, a check in flight or one that ended less than BOARD_FRESH_MS ago serves
  // the stored result, so at most one check runs at a time.
  if (readyChecking_ || (readyCheckedMs_ >= 0 && now - readyCheckedMs_ < BOARD_FRESH_MS)) return reply(answer());
  // Set before posting so that later requests take the paths above. It is cleared on the network
  // thread once the check ends, or just below if the queue is full.
  readyChecking_ = true;
  // If checkWrites throws SqlError, the connection is dropped and the reason recorded. The result,
  // where empty means ready, is stored and answered on the network thread.
  const bool queued = workers_.tryPost([this, reply, answer](DatabaseHandle& db) {
    std::string why;
    try {
      BoardStore(db.connection()).checkWrites(clock_.nowMs());
    } catch (const SqlError& e) {
      db.drop();
      why = std::string("the database takes no writes: ") + e.what();
    }
    toNetwork_([this, why = std::move(why), reply, answer] {
      readyChecking_ = false;
      readyCheckedMs_ = clock_.nowMs();
      notReady_ = why;
      reply(answer());
    });
  });
  // A full queue leaves readyCheckedMs_ as it was, so the next request tries again.
  if (!queued) {
    readyChecking_ = false;
    reply(busy());
  }
}

// The address limit comes first, so a request with a bad or limited player id still spends an
// address token.
void BoardApi::ticket(const ApiRequest& request, const Reply& reply) {
  if (limited(ticketsByAddress_, request.address, reply)) return;
  // The player's id is optional here; when sent, it is limited too.
  if (!request.player.empty()) {
    std::string player;
    std::string error;
    // A malformed id is refused with 400 and checkPlayerId's message. The checked form, not the
    // raw header, keys the player limiter.
    if (!checkPlayerId(request.player, player, error)) return reply(refusalAnswer({400, error}));
    if (limited(ticketsByPlayer_, player, reply)) return;
  }
  const std::int64_t now = clock_.nowMs();
  // The ticket and the day it names both come from the same instant now.
  reply(ApiAnswer{200, ticketJson(tickets_.issue(now), dateKeyAt(now))});
}

// Checks run in order: address rate limit, the submission check, the player rate limit on the
// checked id, then both CPU budgets and verification caps. Only when all pass are the counts
// raised, so every early return leaves them untouched.
void BoardApi::submit(ApiRequest request, std::string_view day, const Reply& reply) {
  if (limited(runsByAddress_, request.address, reply)) return;
  CheckedSubmission checked;
  const SubmissionHeaders headers{request.contentType, request.ticket, request.name, request.player};
  if (auto refusal = checkSubmission(day, headers, request.body.size(), tickets_, clock_.nowMs(), checked)) {
    return reply(refusalAnswer(*refusal));
  }
  if (limited(runsByPlayer_, checked.player, reply)) return;
  const ApiLimits& limits = settings_.limits;
  if (overBudget(cpuByAddress_, verifyingByAddress_, limits.verifyingPerAddress, request.address, reply)) return;
  if (overBudget(cpuByPlayer_, verifyingByPlayer_, limits.verifyingPerPlayer, checked.player, reply)) return;
  // These counts are lowered in verified through done. done also runs when the pool's queue is
  // full and the answer is busy, charging a CPU cost of 0.
  ++verifyingByAddress_[request.address];
  ++verifyingByPlayer_[checked.player];

  // The CPU the job spent, read on the network thread once it has answered.
  auto cpu = std::make_shared<std::atomic<double>>(0);
  Reply done = [this, address = request.address, player = checked.player, cpu, reply](ApiAnswer answer) {
    verified(address, player, cpu->load());
    reply(std::move(answer));
  };
  // A request with no abandoned flag gets one that stays false, so completeSubmission can always
  // read *abandoned.
  std::shared_ptr<const std::atomic<bool>> abandoned = request.abandoned;
  if (!abandoned) abandoned = std::make_shared<const std::atomic<bool>>(false);
  // With the default longRunFrames of 12000, a body whose claimedFrames is 12001 is verified on
  // longWorkers_, and one at 12000 on workers_.
  Workers& pool = claimedFrames(request.body) > settings_.longRunFrames ? longWorkers_ : workers_;
  onWorker(
      pool,
      [this, checked = std::move(checked), body = std::move(request.body), abandoned, cpu](BoardStore& store) {
        CompletedSubmission completed =
            completeSubmission(checked, body, store, clock_.nowMs(), settings_.witnessRuns, *abandoned);
        // Stored on the worker before the answer is returned. done reads it only after that answer
        // has passed through toNetwork_.
        cpu->store(completed.cpuSeconds);
        // The day's entries are read on this worker's store and posted with their read time, so
        // the cache shows the new run without waiting to go stale. put ignores them if a newer
        // read has already landed.
        if (completed.boardChanged) {
          const std::int64_t readMs = clock_.nowMs();
          toNetwork_([this, day = checked.day, entries = cacheEntries(store, checked.day), readMs]() mutable {
            cache_.put(day, std::move(entries), readMs);
          });
        }
        return std::move(completed.answer);
      },
      std::move(done));
}

void BoardApi::board(std::string_view day, std::string_view query, const Reply& reply) {
  // A bad day gets 404 and a bad limit 400 before the cache is touched.
  if (!isDateKey(day)) return reply(refusalAnswer({404, "no such day"}));
  const std::optional<int> limit = boardLimitOf(query);
  if (!limit) return reply(refusalAnswer({400, "limit is a whole number from 1 to 200"}));
  const std::string key(day);
  bool fresh = false;
  // A cached board is answered at once even when stale. A stale one also starts a background read
  // unless one is under way, so readers never wait once a day is known.
  if (const BoardCache::Entries* entries = cache_.find(key, clock_.nowMs(), fresh)) {
    reply(ApiAnswer{200, boardJson(key, *entries, static_cast<std::size_t>(*limit))});
    if (!fresh && cache_.startRead(key)) readBoard(key);
    return;
  }
  // The waiter is added before startRead because readBoard calls readFailed at once when the queue
  // is full, and that call must find this waiter. If a read is already under way, the waiter
  // simply joins it.
  cache_.wait(key, [key, limit = *limit, reply](const BoardCache::Entries* entries) {
    reply(entries ? ApiAnswer{200, boardJson(key, *entries, static_cast<std::size_t>(limit))} : busy());
  });
  if (cache_.startRead(key)) readBoard(key);
}

// Every path ends in put or readFailed, which clear the day's reading flag. Without that, no later
// startRead for the day could succeed.
void BoardApi::readBoard(const std::string& day) {
  const bool queued = workers_.tryPost([this, day](DatabaseHandle& db) {
    try {
      BoardStore store(db.connection());
      const std::int64_t readMs = clock_.nowMs();
      toNetwork_([this, day, entries = cacheEntries(store, day), readMs]() mutable {
        cache_.put(day, std::move(entries), readMs);
      });
    } catch (const SqlError& e) {
      logProblem(std::string("database: ") + e.what());
      db.drop();
      toNetwork_([this, day] { cache_.readFailed(day); });
    }
  });
  if (!queued) cache_.readFailed(day);
}

BoardCache::Entries BoardApi::cacheEntries(BoardStore& store, std::string_view day) {
  // Reads up to BOARD_MAX_LIMIT entries once, so any requested limit can be cut from the cache.
  const std::vector<BoardEntry> entries = store.board(day, BOARD_MAX_LIMIT);
  BoardCache::Entries texts;
  texts.reserve(entries.size());
  int rank = 0;
  // Only entries that are not removed count toward rank. For example, entries live, removed, live
  // get ranks 1, 0, 2.
  for (const BoardEntry& e : entries) texts.push_back(entryJson(e, e.removed.empty() ? ++rank : 0));
  return texts;
}

void BoardApi::replay(std::string_view day, std::string_view fingerprint, const Reply& reply) {
  if (!isDateKey(day)) return reply(refusalAnswer({404, "no such day"}));
  // Both the day and the fingerprint shape are checked before any database work.
  if (!isFingerprint(fingerprint)) return reply(refusalAnswer({404, "no such run"}));
  onWorker(
      workers_,
      [day = std::string(day), fingerprint = std::string(fingerprint)](BoardStore& store) {
        std::string removed;
        std::optional<std::string> bytes = store.replay(day, fingerprint, removed);
        // Removal is tested first, so a removed run answers 410 with its reason whatever
        // store.replay returned.
        if (!removed.empty()) return refusalAnswer({410, "removed from the board: " + removed});
        if (!bytes) return refusalAnswer({404, "no such run on the day's board"});
        return ApiAnswer{200, std::move(*bytes), "application/octet-stream"};
      },
      reply);
}

void BoardApi::onWorker(Workers& pool, std::function<ApiAnswer(BoardStore&)> job, Reply reply) {
  // The reply (which holds its connection) moves on to the network thread,
  // so the connection is never let go of on a worker.
  const bool queued = pool.tryPost([this, job = std::move(job), reply](DatabaseHandle& db) mutable {
    ApiAnswer answer;
    try {
      BoardStore store(db.connection());
      // If the job throws SqlError, it is logged, the handle's connection is dropped, and a 503
      // with BUSY_RETRY_SECONDS is answered instead.
      answer = job(store);
    } catch (const SqlError& e) {
      logProblem(std::string("database: ") + e.what());
      db.drop();
      answer = refusalAnswer({503, "the board's database is unavailable"}, BUSY_RETRY_SECONDS);
    }
    toNetwork_([reply = std::move(reply), answer = std::move(answer)]() mutable { reply(std::move(answer)); });
  });
  // When the queue is full the job never runs, and reply gets busy right here on the calling
  // thread.
  if (!queued) reply(busy());
}

}  // namespace orvalith::board
