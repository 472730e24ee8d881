// What the game keeps of the daily board beside the save, in items of their
// own (never inside the save record): the device's random player id, the
// ticket of the daily run being played (with where its time stood), and
// for each recent day the player's entry on that day's board and the day's
// kept best run while it is not on the board yet (with its ticket), so that
// it can be sent later.
//
// Who calls: the app controller's board (app/app_board.cpp): when a daily
// run starts and its ticket comes, when it is banked, when a run is sent
// and when today's board is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/storage.h"

namespace orvalith {

inline constexpr const char* PLAYER_ID_KEY = "orvalith.player";
inline constexpr const char* BOARD_KEY = "orvalith.board";
// The board takes runs of today and yesterday only: older days are
// forgotten as new ones come.
inline constexpr std::size_t KEPT_BOARD_DAYS = 2;

// The device's id on the board: 32 lower-case hexadecimal digits, made once
// from the platform's random numbers and kept under PLAYER_ID_KEY. A stored
// text that is no such id is replaced; when storage refuses to keep it, the
// id made holds until the page closes (the next page makes another).
std::string playerId(Storage& storage, Environment& env);

// One day's standing.
struct BoardDay {
  std::string day;
  std::string entry;  // the fingerprint of the player's entry on the day's board, "" when none
  int rank = 0;       // that entry's rank when the board last said
  std::string unsent;  // the fingerprint of the day's kept best run while the board has not taken it
  std::string ticket;  // that run's ticket, "" when it had none
};

struct BoardStanding {
  // The ticket of the daily run being played, and that run's day.
  std::string playingDay;
  std::string playingTicket;
  // That run's own time (pauses included) at its last check-in, or 0 at its
  // start, and the device's UTC clock then: a run resumed after a reload
  // goes on counting from there, the time the page was gone included, as
  // the board's clock did.
  std::int64_t playingRecordedMs = 0;
  std::int64_t playingClockMs = 0;
  // Oldest first; only the last KEPT_BOARD_DAYS are stored.
  std::vector<BoardDay> days;

  // The standing of day, or nullptr.
  const BoardDay* find(std::string_view day) const;
  // The standing of day, made when missing.
  BoardDay& at(std::string_view day);
};

// The kept standing; an empty one when none is kept or its text is damaged.
BoardStanding loadBoardStanding(Storage& storage);
// False when storage refused it (the standing kept before stays).
bool storeBoardStanding(Storage& storage, const BoardStanding& standing);

}  // namespace orvalith
