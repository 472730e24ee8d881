// The operator's commands of the board program, which work on the database
// itself (there is no administration over the network):
//
//   orvalith-board remove-entry --db URL --day YYYY-MM-DD --fingerprint XXXX-XXXX --reason TEXT
//   orvalith-board block-player --db URL --player ID --reason TEXT
//
// A removed entry keeps its place on the day's board with the reason, takes
// no rank, and its replay answers 410 with the reason; its player sends no
// more runs that day. A blocked player's standing entries are all removed
// with the reason, and none of their runs is taken any more.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/utc_clock.h"

namespace orvalith::board {

// Whether the program's first argument names one of these commands.
bool isModerationCommand(std::string_view first);

// Runs the command (args: the command's name and its options) and returns
// the program's exit status: 0 done, 1 nothing to do or a failing database,
// 2 bad arguments. message is the line to print either way.
int runModeration(const std::vector<std::string_view>& args, const UtcClock& clock, std::string& message);

}  // namespace orvalith::board
