// The markup of the daily board: the results' part that sends a daily run
// to today's board and says what came of it, the dialog that asks for the
// player's name, and the screen of today's board.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/player_name.h"
#include "progress/board_protocol.h"

namespace orvalith {

class Environment;

// Where sending a run stands, on the screen that sent it.
struct BoardSend {
  enum class State {
    None,      // nothing to send from here
    Offer,     // "Submit to today's board"
    Sending,   // waiting for the board
    Answered,  // outcome says what came of it
    // The board could not watch the run being played (no ticket when it
    // started), so it cannot be ranked.
    Unwitnessed,
  };
  State state = State::None;
  SendOutcome outcome;
  // The run is kept as the day's best daily run, so it can be sent later
  // from today's board.
  bool kept = false;
};

// On the results of a daily run, after everything else; empty for None.
std::string resultsBoardPart(const BoardSend& send, Environment& env);

// Asks for the player's name on the board, the field holding name; fault
// says why the name typed last cannot be used (None: nothing is said).
std::string boardNameDialog(std::string_view name, NameFault fault);

// In the settings, once a name was given: the name, to change it.
std::string boardNameButton(std::string_view name);

// Today's board as the screen shows it.
struct BoardView {
  std::string day;   // the daily key
  std::string hero;  // the day's hero, by name
  enum class State { Loading, Unreachable, Shown };
  State state = State::Loading;
  std::vector<BoardEntry> entries;  // best first, as read (up to BOARD_READ_LIMIT)
  std::string mine;                 // the fingerprint of the player's entry, "" when none
  int mineRank = 0;                 // its rank when last told, shown when it is not among the entries
  // Sending today's kept best run from this screen: offered while the
  // board has not taken it.
  BoardSend send;
  std::string notice;               // a line about the last thing asked (a run being loaded, a failure)
};

// How many entries the board shows; the player's own below them.
inline constexpr std::size_t BOARD_SHOWN = 20;

// The screen's contents under its top bar.
std::string boardScreenBody(const BoardView& view, Environment& env);

}  // namespace orvalith
