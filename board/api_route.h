// Which endpoint of the board's API a request path names.
//
//   /api/health                          GET (HEAD)
//   /api/ready                           GET (HEAD)
//   /api/daily/ticket                    POST
//   /api/daily/checkin                   POST
//   /api/daily/{day}/runs                POST
//   /api/daily/{day}/board               GET (HEAD)  (?limit=N)
//   /api/daily/{day}/runs/{fingerprint}  GET (HEAD)
// HEAD is taken wherever GET is, and answered the same without the body.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalith::board {

struct ApiRoute {
  enum class Kind { Health, Ready, Ticket, CheckIn, Submit, Board, Replay, Unknown };
  Kind kind = Kind::Unknown;
  std::string_view method;  // the one method the endpoint takes (and HEAD for GET)
  std::string_view day;     // as written in the path (not yet checked)
  std::string_view fingerprint;
};

// Whether the endpoint takes method.
bool takesMethod(const ApiRoute& route, std::string_view method);

// Whether the path is the API's: every path under /api/ is, known or not.
bool isApiPath(std::string_view path);

// The route of an API path (without its query).
ApiRoute apiRouteOf(std::string_view path);

// The limit of a board read from the query ("limit=N" among "&"-separated
// pairs): 50 when absent, at most 200; nothing when it is not a whole
// number from 1.
std::optional<int> boardLimitOf(std::string_view query);

}  // namespace orvalith::board
