/*
 * Carries out --replay: the file is read whole into memory, decoded into a Replay, played to its
 * end by ReplayPlayer, and the summary of the replayed run is printed with the reached digest's
 * fingerprint, the recorded digest and whether the two match. A read or decode error or a player
 * fault gives status 2, a failed out gives 1, and a digest mismatch gives 3.
 */
#include "tools/sim_cli/replay_run.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "replay/replay_format.h"
#include "replay/replay_player.h"
#include "sim/digest.h"
#include "tools/sim_cli/json_out.h"
#include "tools/sim_cli/session.h"

namespace orvalith::simcli {

namespace {

// The file's bytes, or an error text.
std::string readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Opened at the end (ate) so tellg gives the size without reading anything; seekg(0) then
  // rewinds before the single read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "cannot open the file";
  const std::streamoff size = in.tellg();
  if (size < 0) return "cannot read the file";
  if (size > MAX_REPLAY_FILE_BYTES) return "the file is too large to be a replay";
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return "cannot read the file";
  return {};
}

}  // namespace

int playReplayFile(const std::string& path, std::ostream& out, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  std::string error = readFile(path, bytes);
  Replay replay;
  // A read error short-circuits the ||, so decodeReplay never runs and error keeps the read
  // message; otherwise decodeReplay fills error when it fails.
  if (!error.empty() || !decodeReplay(bytes, replay, error)) {
    err << "orvalith-sim: --replay " << jsonString(path) << ": " << error << '\n';
    return 2;
  }
  ReplayPlayer player(replay);
  player.playToEnd();
  if (player.fault()) {
    err << "orvalith-sim: --replay " << jsonString(path) << ": " << player.fault() << '\n';
    return 2;
  }
  const std::uint64_t reached = digest(player.run());
  out << summaryOf(player.run())
             .string("fingerprint", runFingerprint(reached))
             .string("recordedDigest", digestHex(replay.digest))
             .boolean("verified", reached == replay.digest)
             .str()
      << '\n';
  out.flush();
  if (!out.good()) return 1;
  return reached == replay.digest ? 0 : 3;
}

}  // namespace orvalith::simcli
