// The replay buttons that other screens carry (the main menu, its daily
// run, the results) and the refusal of a file that cannot be watched.
#pragma once

#include <string>
#include <string_view>

namespace orvalith {

struct ReplayStart;
struct RunResults;

// Which kept replays the menu can offer.
struct ReplayShelf {
  bool last = false;     // the last run's replay
  std::string dailyDay;  // the most recent day with a kept best daily run, "" when none
};

// Under the daily run's button: watch the best daily run kept, naming its
// day unless it is today. Empty when none is kept.
std::string dailyReplayButton(const ReplayShelf& shelf, std::string_view today);
// The main menu's two replay buttons: watch the last run (disabled when
// none is kept) and import a replay.
std::string replayMenuButtons(const ReplayShelf& shelf);
// On the results: the run's fingerprint (empty when it has none), shown
// with the run's figures.
std::string resultsFingerprint(const RunResults& results);
// On the results, after the way on: watching and exporting the run's replay
// when one was kept.
std::string resultsReplayButtons(const RunResults& results);
// The name a replay file is offered under: "orvalith-{today}-{hero}.orvr"
// for an ordinary run, "orvalith-{day}-daily-{hero}.orvr" for a daily one.
std::string replayFileName(const ReplayStart& start, std::string_view today);
// A dialog saying why a file cannot be watched; its button leaves it.
std::string replayRefusalDialog(std::string_view refusal);

}  // namespace orvalith
