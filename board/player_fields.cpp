/*
 * Checks the two player headers and turns each failure into a reason that can be shown.
 */
#include "board/player_fields.h"

#include "base/player_name.h"
#include "base/hex_text.h"

namespace orvalith::board {

bool checkPlayerName(std::string_view raw, std::string& name, std::string& error) {
  // Each fault of the game's own name check becomes its own reason.
  switch (orvalith::checkPlayerName(raw, name)) {
    case NameFault::None:
      return true;
    case NameFault::Empty:
      error = "the name is empty";
      break;
    case NameFault::TooLong:
      error = "the name is longer than 16 characters";
      break;
    case NameFault::BadCharacter:
      error = "the name may hold only letters, digits, spaces and - _ . '";
      break;
  }
  return false;
}

bool checkPlayerId(std::string_view raw, std::string& id, std::string& error) {
  // The length is checked first, then each digit; upper-case A to F is folded, so "AB12..." is
  // stored as "ab12...", and id is left untouched on failure.
  if (raw.size() != 32) {
    error = "the player id is not 32 hexadecimal digits";
    return false;
  }
  std::string lower(raw);
  for (char& c : lower) {
    if (hexDigitValue(c) < 0) {
      error = "the player id is not 32 hexadecimal digits";
      return false;
    }
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  id = std::move(lower);
  return true;
}

}  // namespace orvalith::board
