#include "ui/dialogs.h"

#include <charconv>

#include "platform/environment.h"
#include "progress/run_rewards.h"
#include "render/sprite_atlas.h"
#include "sim/run.h"
#include "ui/board_markup.h"
#include "ui/markup.h"
#include "ui/overlay.h"
#include "ui/replay_markup.h"
#include "ui/run_figures.h"
#include "ui/run_report_markup.h"
#include "ui/screen_actions.h"

namespace orvalith {

Dialogs::Dialogs(ScreenActions& act, Overlay& overlay, Environment& env, const SpriteAtlas& atlas)
    : act_(act), overlay_(overlay), env_(env), atlas_(atlas) {}

void Dialogs::setOptions(const OfferList& offers) {
  currentOptions_ = offers;
  ++optionsSerial_;
}

void Dialogs::clearOptions() {
  currentOptions_.count = 0;
  ++optionsSerial_;
}

void Dialogs::choose(std::string_view arg) {
  if (currentOptions_.count == 0) return;
  int index = -1;
  const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), index);
  // Only our own option buttons and number keys send "choose"; anything that
  // names no offer on show is ignored rather than handed to the run.
  if (r.ec != std::errc() || r.ptr != arg.data() + arg.size() || index < 0 || index >= currentOptions_.count) return;
  const unsigned shown = optionsSerial_;
  // With levels still pending, the run raises the next list from inside this
  // call, and showLevelUp replaces the dialog: it must stay open then.
  act_.choose(index);
  if (optionsSerial_ == shown) {
    clearOptions();
    overlay_.close();
  }
}

void Dialogs::showLevelUp(const OfferList& offers, const Run& run) {
  setOptions(offers);
  Html h;
  // Every list of a multi-level series carries the level already reached.
  h.raw("<div class=\"screen modal-screen levelup\"><h2>Level ").num(run.level).raw("!</h2>");
  h.raw("<p class=\"sub\">Choose one</p><div class=\"list\">");
  for (int i = 0; i < currentOptions_.count; ++i) {
    const UpgradeOffer& o = currentOptions_.items[static_cast<std::size_t>(i)];
    h.raw("<button class=\"card opt\" data-act=\"choose\" data-arg=\"")
        .num(i)
        .raw("\">")
        .raw(iconImg(atlas_, o.icon, "ic lg"))
        .raw("<div><h3>")
        .text(o.name)
        .raw(" ");
    // The gold and heal fillers have level 0 and carry no badge.
    if (o.isNew) {
      h.raw("<em>New</em>");
    } else if (o.level != 0) {
      h.raw("<span>Lv ").num(o.level).raw("</span>");
    }
    h.raw("</h3><p>").text(o.text).raw("</p></div><kbd>").num(i + 1).raw("</kbd></button>");
  }
  h.raw("</div></div>");
  overlay_.set(h.str(), "modal pop");
}

void Dialogs::showPause() {
  clearOptions();  // the number keys must not pick an offer behind this dialog
  overlay_.set(
      "<div class=\"screen modal-screen\"><h2>Paused</h2>"
      "<button class=\"btn big primary\" data-act=\"resume\">Resume</button>"
      "<button class=\"btn\" data-act=\"pause-settings\">Settings</button>"
      "<button class=\"btn ghost danger\" data-act=\"quit\">Give up this run</button></div>",
      "modal");
}

void Dialogs::showResults(const RunResults& r, const BoardSend& board) {
  clearOptions();

  Html h;
  if (r.win) {
    h.raw("<div class=\"screen modal-screen results win\"><h2>Victory!</h2>");
    h.raw("<p class=\"sub\">The Hollow Warlord has fallen.");
  } else if (r.givenUp) {
    h.raw("<div class=\"screen modal-screen results\"><h2>Run given up</h2>");
    h.raw("<p class=\"sub\">You gave this run up. What you found is yours.");
  } else {
    h.raw("<div class=\"screen modal-screen results\"><h2>Defeated</h2>");
    h.raw("<p class=\"sub\">The horde got you this time.");
  }
  if (r.newBest) h.raw(" <b>New best!</b>");
  h.raw("</p>");

  h.raw(runFiguresGrid({r.time, r.level, r.kills, "Gold", r.gold + r.bonus}, env_, atlas_));
  h.raw("<p class=\"sub small\">")
      .num(r.gold)
      .raw(" found + ")
      .num(r.bonus)
      .raw(" run bonus. Gold is saved for the Forge.</p>");
  h.raw(resultsFingerprint(r));
  if (r.daily) {
    h.raw("<p class=\"sub\">Daily run score best today: <b>").text(env_.formatCount(r.dailyScore)).raw("</b>");
    if (r.dailyBest) h.raw(" (new!)");
    h.raw("</p>");
  }
  h.raw(r.daily ? "<button class=\"btn big primary\" data-act=\"daily\">Play again</button>"
                : "<button class=\"btn big primary\" data-act=\"play\">Play again</button>");
  h.raw("<div class=\"row\"><button class=\"btn\" data-act=\"forge\">")
      .raw(iconImg(atlas_, "might"))
      .raw("Forge</button><button class=\"btn\" data-act=\"menu\">Menu</button></div>");
  // After the way on, so "Play again" keeps the focus a new screen gives
  // its first action.
  h.raw(resultsReplayButtons(r)).raw(resultsBoardPart(board, env_));
  h.raw(runReportPart(r.report, env_, atlas_)).raw("</div>");
  overlay_.set(h.str(), "modal");
}

}  // namespace orvalith
