// A name on the daily board, as the player types it and the board shows it:
// spaces at both ends do not count, and what remains is 1 to 16 of the
// letters A to Z (either case), digits, spaces and - _ . ' so that every
// name reads the same in every font and on every device.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvalith {

inline constexpr std::size_t PLAYER_NAME_MAX = 16;

enum class NameFault { None, Empty, TooLong, BadCharacter };

// Checks raw; when it is a name (None), trimmed holds it without the spaces
// at its ends, else trimmed is left as it was.
NameFault checkPlayerName(std::string_view raw, std::string& trimmed);

}  // namespace orvalith
