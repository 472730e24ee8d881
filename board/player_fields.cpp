#include "board/player_fields.h"

#include "board/hex_text.h"

namespace orvalith::board {

namespace {

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.' || c == '\'';
}

}  // namespace

bool checkPlayerName(std::string_view raw, std::string& name, std::string& error) {
  const std::size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    error = "the name is empty";
    return false;
  }
  const std::string_view trimmed = raw.substr(first, raw.find_last_not_of(' ') + 1 - first);
  if (trimmed.size() > NAME_MAX_CHARS) {
    error = "the name is longer than 16 characters";
    return false;
  }
  for (const char c : trimmed) {
    if (!nameChar(c)) {
      error = "the name may hold only letters, digits, spaces and - _ . '";
      return false;
    }
  }
  name.assign(trimmed);
  return true;
}

bool checkPlayerId(std::string_view raw, std::string& id, std::string& error) {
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
