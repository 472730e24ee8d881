// Requests to a web server, over the platform's own HTTP (fetch() in the
// page). The game decides every address, header and body; the platform only
// carries them and hands back what came.
//
// Who calls: the app controller's daily board (app/app_board.cpp): when a
// daily run starts (is there a board, then a ticket), when the player sends
// a run, opens today's board or watches a run from it. Each answer arrives
// later through the request's callback, on the page's one thread, between
// frames and input events, never inside send().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orvalith {

// Longer answers are not read; they arrive as no answer. The board's
// largest, a stored replay, is at most 1 MiB.
inline constexpr std::size_t MAX_HTTP_ANSWER = 2u << 20;

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  // An absolute address: "http://127.0.0.1:8090/api/health".
  std::string url;
  // Sent as given, in order: ("X-Orvalith-Name", "Lyra").
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent only when not empty, as application/octet-stream.
  std::vector<std::uint8_t> body;
  // No answer within this many milliseconds counts as none.
  double timeoutMs = 10000;
};

struct HttpAnswer {
  // The answer's status, or 0 when none came: no connection, refused by the
  // page's policy or the browser, timed out, or longer than MAX_HTTP_ANSWER.
  int status = 0;
  std::vector<std::uint8_t> body;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts the request; done runs once with its answer (or with status 0),
  // always later than this call returns. The request is copied.
  virtual void send(const HttpRequest& request, std::function<void(const HttpAnswer&)> done) = 0;
  // The origin of the page the game runs in, as its address names it:
  // "http://127.0.0.1:8090", "https://quorla.com", "orvalith://app" (the
  // desktop program's own scheme).
  virtual std::string pageOrigin() = 0;
};

}  // namespace orvalith
