/*
 * Builds all of the server's parts in a private Parts struct, in its members' declaration order,
 * then serves on one thread. Construction parses the database address, loads or makes the ticket
 * secret, migrates the schema, starts two worker pools that each open their own database handle,
 * and binds the listener; any failing step throws from the constructor. The API gets a function
 * that posts work onto the io_context that run drives.
 */
#include "board/board_server.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <stdexcept>
#include <thread>

#include "board/http/http_listener.h"
#include "board/http/page_files.h"
#include "board/secret_file.h"
#include "board/server_log.h"
#include "board/store/database_url.h"
#include "board/store/migrations.h"

namespace orvalith::board {

namespace net = boost::asio;

namespace {

DatabaseUrl databaseOf(const std::string& text) {
  std::optional<DatabaseUrl> url = parseDatabaseUrl(text);
  if (!url) throw std::runtime_error("--db takes sqlite:PATH or postgresql://...");
  return *url;
}

// Zero asks for one per core; hardware_concurrency may report 0, hence the floor of one.
unsigned workersOf(unsigned asked) {
  if (asked) return asked;
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// Declared so that everything holding a socket or a handler goes before the
// network context, and the workers stop (in ~BoardServer) before the API
// their jobs call goes.
struct BoardServer::Parts {
  // With queue 0 and 4 workers, each pool queues 64 jobs; the long-run pool has one thread fewer
  // but at least one, so 1 worker gives 1 and 1.
  Parts(const ServerSettings& settings, const UtcClock& clock)
      : url(databaseOf(settings.database)),
        page(settings.dist),
        tickets(secretOf(settings.secretFile)),
        schema(migrateOnce(url, clock)),
        workers(workersOf(settings.workers),
                settings.queue ? settings.queue : 16 * static_cast<std::size_t>(workersOf(settings.workers)),
                [u = url] { return DatabaseHandle(u); }),
        longWorkers(std::max(1u, workersOf(settings.workers) - 1),
                    settings.queue ? settings.queue : 16 * static_cast<std::size_t>(workersOf(settings.workers)),
                    [u = url] { return DatabaseHandle(u); }),
        api(settings.api, tickets, clock, workers, longWorkers,
            [this](std::function<void()> f) { net::post(io, std::move(f)); }),
        http{api, page, clock, settings.allowedOrigins, {}, std::make_shared<HttpContext::Open>()},
        listener(std::make_shared<HttpListener>(
            io, net::ip::tcp::endpoint(net::ip::make_address(settings.bind), settings.port), http,
            settings.maxConnections, settings.maxConnectionsPerAddress)),
        signals(io, SIGINT, SIGTERM) {}

  // A newly made secret is only logged, not refused; the line tells the operator that servers
  // sharing a database must share it.
  static std::vector<std::uint8_t> secretOf(const std::string& path) {
    Secret secret = loadOrCreateSecret(path);
    if (secret.made) {
      logProblem("no secret file " + path + ": made a new one (servers sharing a database must share it)");
    }
    return std::move(secret.bytes);
  }

  // The connection is closed when db goes at return, before either pool opens its own; the number
  // returned is the schema describe reports.
  static int migrateOnce(const DatabaseUrl& url, const UtcClock& clock) {
    const std::unique_ptr<SqlConnection> db = connect(url);
    return migrate(*db, clock.nowMs());
  }

  // Declared first so it is destroyed last; a concurrency hint of one matches the single thread
  // that run uses.
  net::io_context io{1};
  DatabaseUrl url;
  PageFiles page;
  TicketSigner tickets;
  int schema;
  Workers workers;
  Workers longWorkers;
  BoardApi api;
  HttpContext http;
  std::shared_ptr<HttpListener> listener;
  net::signal_set signals;
};

BoardServer::BoardServer(const ServerSettings& settings, const UtcClock& clock)
    : parts_(std::make_unique<Parts>(settings, clock)) {}

// Stops both pools while the API their jobs call still exists; Parts is destroyed only afterwards.
BoardServer::~BoardServer() {
  parts_->workers.stop();
  parts_->longWorkers.stop();
}

unsigned short BoardServer::port() const { return parts_->listener->port(); }

std::string BoardServer::describe() const {
  return std::string(parts_->url.dialect == SqlDialect::Postgres ? "PostgreSQL" : "SQLite " + parts_->url.target) +
         ", schema " + std::to_string(parts_->schema) + ", " + std::to_string(parts_->workers.threads()) +
         " workers and " + std::to_string(parts_->longWorkers.threads()) + " for long runs";
}

void BoardServer::run() {
  Parts& p = *parts_;
  // The handler runs on the io thread: it stops accepting and stops the context, so io.run
  // returns.
  p.signals.async_wait([&p](const boost::system::error_code&, int) {
    p.listener->stop();
    p.io.stop();
  });
  p.listener->start();
  p.io.run();
}

}  // namespace orvalith::board
