/*
 * Runs checkPlayerName over a table of raw names: each row gives the fault expected and the
 * trimmed text written out, which stays empty when the name is refused. Accepted rows show spaces
 * trimmed at both ends and sixteen characters as the longest name allowed.
 */
#include "base/player_name.h"

#include <gtest/gtest.h>

namespace orvalith {
namespace {

TEST(PlayerName, TrimmedSpacesThenOneToSixteenOfTheBoardsCharacters) {
  struct Case {
    const char* raw;
    NameFault fault;
    const char* trimmed;
  };
  const Case cases[] = {
      {"Ann", NameFault::None, "Ann"},
      {"  Lyra the 2nd ", NameFault::None, "Lyra the 2nd"},
      {"O'Neil_-.", NameFault::None, "O'Neil_-."},
      {"sixteen chars 16", NameFault::None, "sixteen chars 16"},
      {"   ", NameFault::Empty, ""},
      {"", NameFault::Empty, ""},
      {"seventeen chars17", NameFault::TooLong, ""},
      {"Zo\xC3\xAB", NameFault::BadCharacter, ""},
      {"<b>", NameFault::BadCharacter, ""},
      {"tab\there", NameFault::BadCharacter, ""},
  };
  for (const Case& c : cases) {
    std::string trimmed;
    EXPECT_EQ(checkPlayerName(c.raw, trimmed), c.fault) << c.raw;
    EXPECT_EQ(trimmed, c.trimmed) << c.raw;
  }
}

}  // namespace
}  // namespace orvalith
