/*
 * Trims spaces at both ends, then checks the length and each character in that order, so a long
 * name with a bad character reports TooLong.
 */
#include "base/player_name.h"

namespace orvalith {

namespace {

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.' || c == '\'';
}

}  // namespace

NameFault checkPlayerName(std::string_view raw, std::string& trimmed) {
  const std::size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) return NameFault::Empty;
  // Only ' ' is trimmed: "  ab  " keeps "ab", while a tab stays and fails as BadCharacter.
  const std::string_view name = raw.substr(first, raw.find_last_not_of(' ') + 1 - first);
  if (name.size() > PLAYER_NAME_MAX) return NameFault::TooLong;
  for (const char c : name) {
    if (!nameChar(c)) return NameFault::BadCharacter;
  }
  trimmed.assign(name);
  return NameFault::None;
}

}  // namespace orvalith
