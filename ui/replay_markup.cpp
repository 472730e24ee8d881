/*
 * Builds the replay buttons for the main menu and the results, the name an exported replay is
 * offered under, and the dialog that refuses a file. Every button carries the data-act, and
 * sometimes the data-arg, that the screens dispatch to the replay actions. The menu's and the
 * results' watch buttons both ask for "last".
 */
#include "ui/replay_markup.h"

#include "progress/run_rewards.h"
#include "replay/replay_format.h"
#include "ui/markup.h"
#include "ui/run_figures.h"

namespace orvalith {

std::string dailyReplayButton(const ReplayShelf& shelf, std::string_view today) {
  if (shelf.dailyDay.empty()) return {};
  Html h;
  h.raw("<button class=\"btn ghost small watch-daily\" data-act=\"watch\" data-arg=\"daily\">");
  // A kept day equal to today is called today; any other day is written out as stored.
  if (shelf.dailyDay == today) {
    h.raw("Watch today's best run");
  } else {
    h.raw("Watch the best daily run of ").text(shelf.dailyDay);
  }
  h.raw("</button>");
  return h.take();
}

std::string replayMenuRow(const ReplayShelf& shelf) {
  Html h;
  h.raw("<div class=\"row replays\">");
  // With no last replay the button is still written, only disabled, so the row always holds both
  // buttons.
  h.raw(shelf.last ? "<button class=\"btn ghost small\" data-act=\"watch\" data-arg=\"last\">Watch last run</button>"
                   : "<button class=\"btn ghost small\" data-act=\"watch\" data-arg=\"last\" disabled>"
                     "Watch last run</button>");
  h.raw("<button class=\"btn ghost small\" data-act=\"import-replay\">Import replay</button></div>");
  return h.take();
}

std::string resultsFingerprint(const RunResults& results) {
  return results.fingerprint.empty() ? std::string() : fingerprintLine(results.fingerprint);
}

std::string resultsReplayButtons(const RunResults& results) {
  Html h;
  if (results.replayKept) {
    h.raw("<div class=\"row replays\"><button class=\"btn small\" data-act=\"watch\" data-arg=\"last\">Watch replay"
          "</button><button class=\"btn small\" data-act=\"export-replay\">Export replay</button></div>");
  }
  return h.take();
}

// The parts are joined in order: prefix, the daily key or today, "-daily" for a daily run, "-",
// hero, extension. For example, a daily run with key K and hero H gives "orvalith-K-daily-H.orvr",
// and today is then unused.
std::string replayFileName(const ReplayStart& start, std::string_view today) {
  std::string name = "orvalith-";
  name += start.daily ? std::string_view(start.dailyKey) : today;
  if (start.daily) name += "-daily";
  name += "-";
  name += start.hero;
  name += ".orvr";
  return name;
}

std::string replayRefusalDialog(std::string_view refusal) {
  Html h;
  h.raw("<div class=\"screen modal-screen replay-refused\"><h2>Can't watch that</h2><p class=\"sub\">")
      .text(refusal)
      .raw("</p><p class=\"sub small\">Nothing was changed.</p>"
           "<button class=\"btn big primary\" data-act=\"replay-leave\">OK</button></div>");
  return h.take();
}

}  // namespace orvalith
