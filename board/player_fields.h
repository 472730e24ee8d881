// The two headers a submission carries about its player: the name the board
// shows and the device's id, which keeps one entry per player and day.
#pragma once

#include <string>
#include <string_view>

namespace orvalith::board {

inline constexpr std::size_t NAME_MAX_CHARS = 16;

// The name without the spaces around it: 1 to 16 characters, each an ASCII
// letter or digit, a space or one of - _ . '. False, with the reason in
// error, for anything else.
bool checkPlayerName(std::string_view raw, std::string& name, std::string& error);

// The device's random id: exactly 32 hexadecimal digits, kept in lower case.
bool checkPlayerId(std::string_view raw, std::string& id, std::string& error);

}  // namespace orvalith::board
