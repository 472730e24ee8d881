// The whole server: the page's files, the ticket key, the database and its
// schema, the worker pool, the API and the network thread, put together in
// that order at start-up.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "board/board_api.h"
#include "sim/utc_clock.h"

namespace orvalith::board {

struct ServerSettings {
  std::string bind = "127.0.0.1";
  unsigned short port = 8090;  // 0: any free port
  std::string database = "sqlite:orvalith-board.sqlite";
  std::string dist = "dist";
  std::string secretFile = "orvalith-board.secret";
  unsigned workers = 0;   // 0: one per core
  std::size_t queue = 0;  // jobs waiting for a worker; 0: 16 per worker
  std::size_t maxConnections = 1000;
  // Behind a load balancer every client has its address: give it
  // maxConnections there (and per-address limits at the balancer).
  std::size_t maxConnectionsPerAddress = 50;
  std::vector<std::string> allowedOrigins;
  ApiSettings api;
};

class BoardServer {
 public:
  // Does all the start-up work and listens; throws std::exception, with a
  // line for the operator, when anything is missing or wrong (no page in
  // dist, an unreadable secret, a database that cannot be opened or
  // migrated, an address in use).
  BoardServer(const ServerSettings& settings, const UtcClock& clock);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  unsigned short port() const;
  // What the start-up line says: the database kind, its schema, the workers.
  std::string describe() const;

  // Serves until SIGINT or SIGTERM.
  void run();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace orvalith::board
