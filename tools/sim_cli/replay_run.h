// orvalith-sim --replay FILE: reads a recorded run, plays its inputs headless
// with the replay player and prints the usual summary followed by the run
// fingerprint, the digest the replay recorded when the run was banked, and
// whether the replayed run reached it.
#pragma once

#include <ostream>
#include <string>

namespace orvalith::simcli {

// The largest file taken for a replay; anything longer is refused unread.
inline constexpr long long MAX_REPLAY_FILE_BYTES = 64ll << 20;

// Exit status: 0 when the replay reached its recorded digest, 3 when it did
// not, 2 (with one line on err) when the file cannot be read or is no valid
// replay, 1 when out could not be written.
int playReplayFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace orvalith::simcli
