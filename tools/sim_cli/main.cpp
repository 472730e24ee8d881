// orvalith-sim: plays one run headless and prints what happened. See
// usageText() in sim_args.cpp for the options.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/sim_cli/record_run.h"
#include "tools/sim_cli/replay_run.h"
#include "tools/sim_cli/session.h"
#include "tools/sim_cli/sim_args.h"

int main(int argc, char** argv) {
  using namespace orvalith::simcli;
  // argv[0] is the program name, so only the arguments after it are parsed.
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  const ParsedArgs parsed = parseArgs(args);
  if (!parsed.ok()) {
    std::cerr << "orvalith-sim: " << parsed.error << '\n';
    // Exit status 2 marks a bad command line, while 1 further down marks a failed write to
    // standard output.
    return 2;
  }
  if (parsed.options.help) {
    std::cout << usageText();
    return 0;
  }
  // A replay takes precedence over recording, and both over a plain run; each of those two returns
  // its own exit status.
  if (!parsed.options.replay.empty()) return playReplayFile(parsed.options.replay, std::cout, std::cerr);
  if (!parsed.options.record.empty()) return recordRunToFile(parsed.options, std::cout, std::cerr);
  playToStream(parsed.options, std::cout);
  std::cout.flush();
  return std::cout.good() ? 0 : 1;
}
