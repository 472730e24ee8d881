// orvalith-board: the daily board's server. See boardUsage() in
// board_args.cpp for the options, and moderation.h for the operator's
// commands.
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "board/board_args.h"
#include "board/board_server.h"
#include "board/moderation.h"
#include "board/system_clock.h"

int main(int argc, char** argv) {
  using namespace orvalith::board;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (!args.empty() && isModerationCommand(args[0])) {
    const SystemClock clock;
    std::string message;
    const int status = runModeration(args, clock, message);
    (status == 0 ? std::cout : std::cerr) << "orvalith-board: " << message << '\n';
    return status;
  }
  const BoardArgs parsed = parseBoardArgs(args);
  if (!parsed.error.empty()) {
    std::cerr << "orvalith-board: " << parsed.error << '\n';
    return 2;
  }
  if (parsed.help) {
    std::cout << boardUsage();
    return 0;
  }
  // A closed standard error (a log reader gone) must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
  const SystemClock clock;
  try {
    BoardServer server(parsed.settings, clock);
    std::cerr << "orvalith-board: listening on http://" << parsed.settings.bind << ':' << server.port() << "/ ("
              << server.describe() << ")" << std::endl;
    server.run();
  } catch (const std::exception& e) {
    std::cerr << "orvalith-board: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
