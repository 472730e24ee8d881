/*
 * Turns a refusal into a JSON error answer carrying its status.
 */
#include "board/api_answer.h"

#include "board/board_json.h"

namespace orvalith::board {

ApiAnswer refusalAnswer(const Refusal& refusal, unsigned retryAfter) {
  return ApiAnswer{refusal.status, errorJson(refusal.reason), "application/json", retryAfter};
}

}  // namespace orvalith::board
