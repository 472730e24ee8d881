// The JSON texts of the board's API.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/store/board_store.h"
#include "sim/content.h"

namespace orvalith::board {

// {"error":"..."}
std::string errorJson(std::string_view reason);

// {"ready":true}, or {"ready":false,"error":"..."} when why is not empty.
std::string readyJson(std::string_view why);

// {"ticket":"...","day":"YYYY-MM-DD"}
std::string ticketJson(std::string_view ticket, std::string_view day);

// {"rank":N,"score":S,"fingerprint":"XXXX-XXXX","best":true|false}
std::string submittedJson(int rank, std::int64_t score, std::string_view fingerprint, bool best);

// The Forge levels as an object by Forge row id, in the rows' order.
std::string forgeJson(const ForgeLevels& forge);

// One entry of a board: {"rank","name","score","time","kills","level","won",
// "hero","forge","fingerprint"}; one an operator removed, in the place it
// had, is {"removed":"<reason>","name","fingerprint"} and takes no rank.
std::string entryJson(const BoardEntry& entry, int rank);

// {"day":"...","entries":[...]} from the first limit texts of entryJson.
std::string boardJson(std::string_view day, const std::vector<std::string>& entries, std::size_t limit);

}  // namespace orvalith::board
