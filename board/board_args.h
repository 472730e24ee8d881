// The server's command line, parsed into its settings. Parsing never prints
// or exits: a bad argument comes back as one line of text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/board_server.h"

namespace orvalith::board {

struct BoardArgs {
  ServerSettings settings;
  bool help = false;
  std::string error;  // empty when the arguments are good
};

// args excludes the program name; options take "--name value" or
// "--name=value".
BoardArgs parseBoardArgs(const std::vector<std::string_view>& args);

// The text printed by --help.
std::string boardUsage();

}  // namespace orvalith::board
