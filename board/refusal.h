// Why the board refuses a request: the HTTP status and one line for the
// player, sent as {"error":"..."}.
#pragma once

#include <string>

namespace orvalith::board {

struct Refusal {
  unsigned status = 400;
  std::string reason;
};

}  // namespace orvalith::board
