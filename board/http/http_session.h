// One client connection, on Boost.Beast over Boost.Asio: reads a request
// (bounded headers, a bounded body, a bounded time; an HTTP/1.1 request
// without Host, or with a Transfer-Encoding other than chunked, gets 400 and
// the connection closed), hands /api/ requests to the board's API and
// answers everything else with the page's files, then waits for the next
// request on the same connection. While an API answer is awaited the
// connection watches its client: one that leaves marks the request
// abandoned, so its work is dropped. No thread of its own:
// every connection lives on the server's one network thread.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/board_api.h"
#include "board/http/page_files.h"
#include "sim/utc_clock.h"

namespace orvalith::board {

struct HttpLimits {
  std::size_t headerBytes = 8 * 1024;
  std::size_t bodyBytes = 1 << 20;
  // To receive a whole request, and the most a connection may stay idle.
  std::chrono::seconds requestTime{30};
  std::chrono::seconds writeTime{30};
};

// What every connection shares; outlives them all but the count.
struct HttpContext {
  BoardApi& api;
  const PageFiles& page;
  const UtcClock& clock;
  // Origins (other than the board's own) whose pages may call the API, such
  // as the desktop program's.
  std::vector<std::string> allowedOrigins;
  HttpLimits limits;
  // Open connections, in all and per client address, held by each of them
  // (so they outlive the context).
  struct Open {
    std::size_t total = 0;
    std::map<std::string, std::size_t, std::less<>> byAddress;
  };
  std::shared_ptr<Open> open = std::make_shared<Open>();
};

// Serves the connection from address until the client leaves, a limit is
// passed or the server stops.
void startSession(boost::asio::ip::tcp::socket socket, std::string address, HttpContext& context);

}  // namespace orvalith::board
