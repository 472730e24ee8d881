/*
 * Carries out --record: the output file is opened before anything is played, the bot's run is
 * played through playToStream with a fresh ReplayRecorder so the usual output still goes to out,
 * and the replay bytes it returns are written in one piece. Open, write and out failures map to
 * statuses 2, 1 and 1.
 */
#include "tools/sim_cli/record_run.h"

#include <cstdint>
#include <fstream>
#include <span>

#include "replay/replay_recorder.h"
#include "tools/sim_cli/json_out.h"
#include "tools/sim_cli/session.h"

namespace orvalith::simcli {

int recordRunToFile(const SimOptions& options, std::ostream& out, std::ostream& err) {
  const std::string where = "orvalith-sim: --record " + jsonString(options.record) + ": ";
  // Opened first, so a run is never played for a file that cannot be written.
  std::ofstream file(options.record, std::ios::binary | std::ios::trunc);
  if (!file) {
    err << where << "cannot open the file for writing\n";
    return 2;
  }
  ReplayRecorder recorder;
  const std::span<const std::uint8_t> replay = playToStream(options, out, &recorder);
  file.write(reinterpret_cast<const char*>(replay.data()), static_cast<std::streamsize>(replay.size()));
  file.close();
  // close() flushes the buffered bytes, so a write that failed only at flush time is caught by
  // this check.
  if (!file) {
    err << where << "cannot write the file\n";
    return 1;
  }
  out.flush();
  return out.good() ? 0 : 1;
}

}  // namespace orvalith::simcli
