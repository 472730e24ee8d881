// An answer of the board's API: a status and a body, JSON unless said.
#pragma once

#include <string>

#include "board/refusal.h"

namespace orvalith::board {

struct ApiAnswer {
  unsigned status = 200;
  std::string body;
  std::string contentType = "application/json";
  unsigned retryAfter = 0;  // seconds; sent as Retry-After when not 0
};

// {"error":"<reason>"} with the refusal's status.
ApiAnswer refusalAnswer(const Refusal& refusal, unsigned retryAfter = 0);

}  // namespace orvalith::board
