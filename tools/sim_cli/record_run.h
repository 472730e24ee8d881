// orvalith-sim --record FILE: plays the bot's run recorded (session.h says
// how a recorded run is played), prints the usual output and writes the
// run's replay, which --replay plays back to the same summary and verifies.
#pragma once

#include <ostream>

#include "tools/sim_cli/sim_args.h"

namespace orvalith::simcli {

// Exit status: 0 when the run was played and its replay written, 2 (with
// one line on err, before anything is played) when options.record cannot be
// opened for writing, 1 when the replay or out could not be written.
int recordRunToFile(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace orvalith::simcli
