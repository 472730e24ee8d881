// The two headers a submission carries about its player: the name the board
// shows and the device's id, which keeps one entry per player and day.
#pragma once

#include <string>
#include <string_view>

namespace orvalith::board {

// The name by the game's own rule (base/player_name.h), without the spaces
// around it; false, with the reason in error, for anything the game would
// not send.
bool checkPlayerName(std::string_view raw, std::string& name, std::string& error);

// The device's random id: exactly 32 hexadecimal digits, kept in lower case.
bool checkPlayerId(std::string_view raw, std::string& id, std::string& error);

}  // namespace orvalith::board
