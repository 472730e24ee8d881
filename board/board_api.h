// The board's API, above HTTP: takes a request on the network thread and
// answers it, at once (health, tickets, refusals, boards read before) or
// from a worker (verifying and keeping a run, reading the database), whose
// answer is handed back to the network thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/api_answer.h"
#include "board/board_cache.h"
#include "board/rate_limiter.h"
#include "board/store/board_store.h"
#include "board/store/database_handle.h"
#include "board/ticket.h"
#include "board/worker_pool.h"
#include "sim/utc_clock.h"

namespace orvalith::board {

// One API request as the network thread received it.
struct ApiRequest {
  std::string method;
  std::string path;     // without the query
  std::string query;    // after "?", or empty
  std::string address;  // the client's, for the rate limits only
  std::string contentType;
  std::string ticket;  // X-Orvalith-Ticket
  std::string name;    // X-Orvalith-Name
  std::string player;  // X-Orvalith-Player
  std::vector<std::uint8_t> body;
  // Set by the connection when its client leaves before the answer; null
  // when nobody watches.
  std::shared_ptr<const std::atomic<bool>> abandoned;
};

// The limits on requests per client address and per player id. The CPU
// budgets are in seconds of verification: a ten-minute run takes about two,
// so a player may send three a minute, and an address (a household or an
// office behind one router) six, a third of a core, whatever it sends.
struct ApiLimits {
  RateLimit ticketsPerAddress{60, 60};
  RateLimit ticketsPerPlayer{6, 6};
  RateLimit runsPerAddress{30, 30};
  RateLimit runsPerPlayer{6, 6};
  // A run checks in every five seconds of play: room for many players
  // behind one address.
  RateLimit checkInsPerAddress{600, 120};
  RateLimit cpuPerAddress{20, 30};
  RateLimit cpuPerPlayer{6, 10};
  // Verifications queued or running at once; 0: no limit.
  unsigned verifyingPerAddress = 2;
  unsigned verifyingPerPlayer = 1;
};

struct ApiSettings {
  // A run is ranked only when its check-ins witnessed it being played
  // (board/checkin_witness.h). Off only for tests that play on a fast
  // clock, and load tests.
  bool witnessRuns = true;
  // Replays of more frames than this (about three minutes of play at 60
  // frames a second; a ten-minute run costs about two CPU seconds) are
  // verified by the long workers, so that a flood of long runs never holds
  // the workers that verify short runs and serve the database.
  std::uint64_t longRunFrames = 12000;
  ApiLimits limits;
};

using Workers = WorkerPool<DatabaseHandle>;

class BoardApi {
 public:
  using Reply = std::function<void(ApiAnswer)>;
  // Runs a function on the network thread.
  using Post = std::function<void(std::function<void()>)>;

  // tickets, clock (read from every thread) and both pools of workers must
  // outlive the API; longWorkers verify the long runs.
  BoardApi(const ApiSettings& settings, const TicketSigner& tickets, const UtcClock& clock, Workers& workers,
           Workers& longWorkers, Post toNetwork);

  // Answers request through reply, always on the network thread.
  void handle(ApiRequest request, Reply reply);

 private:
  void ready(const Reply& reply);
  void ticket(const ApiRequest& request, const Reply& reply);
  void submit(ApiRequest request, std::string_view day, const Reply& reply);
  void checkIn(ApiRequest request, const Reply& reply);
  void board(std::string_view day, std::string_view query, const Reply& reply);
  void replay(std::string_view day, std::string_view fingerprint, const Reply& reply);

  // Runs job on one of pool's workers; its answer goes to reply on the
  // network thread: a 503 when the queue is full or the database fails.
  void onWorker(Workers& pool, std::function<ApiAnswer(BoardStore&)> job, Reply reply);
  // Reads the day's board into the cache on a worker.
  void readBoard(const std::string& day);
  // The day's board as the cache keeps it, read from the database.
  static BoardCache::Entries cacheEntries(BoardStore& store, std::string_view day);
  bool limited(RateLimiter& limiter, std::string_view key, const Reply& reply);
  // Refuses when key has used its CPU budget or has limit verifications
  // under way.
  bool overBudget(RateLimiter& budget, const std::map<std::string, unsigned, std::less<>>& verifying,
                  unsigned limit, std::string_view key, const Reply& reply);
  // A verification of address and player has ended, having cost cpuSeconds.
  void verified(const std::string& address, const std::string& player, double cpuSeconds);

  const ApiSettings settings_;
  const TicketSigner& tickets_;
  const UtcClock& clock_;
  Workers& workers_;
  Workers& longWorkers_;
  Post toNetwork_;
  RateLimiter ticketsByAddress_, ticketsByPlayer_, runsByAddress_, runsByPlayer_, checkInsByAddress_, cpuByAddress_,
      cpuByPlayer_;
  // Verifications queued or running, per address and per player.
  std::map<std::string, unsigned, std::less<>> verifyingByAddress_, verifyingByPlayer_;
  BoardCache cache_;
  // The last readiness check: when it ended, what it found, and whether one
  // is under way.
  std::int64_t readyCheckedMs_ = -1;
  std::string notReady_;
  bool readyChecking_ = false;
};

}  // namespace orvalith::board
