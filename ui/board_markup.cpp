/*
 * Builds the markup of the daily board as strings through an Html builder, fixed markup going in
 * by raw and values from the run or the board by text. sendPart renders a BoardSend the same way
 * for the results and for the board screen, handing off to outcomeLine once the board has
 * answered. entries lists the board's rows and finds the player's own entry by its fingerprint.
 * Each button carries a data-act the app controller handles, so nothing here keeps state between
 * calls.
 */
#include "ui/board_markup.h"

#include "platform/environment.h"
#include "ui/markup.h"

namespace orvalith {

namespace {

// What came of sending a run, as one line (and a button to try again when
// that may go otherwise).
void outcomeLine(Html& h, const BoardSend& send, Environment& env, std::string_view retryAct) {
  // Only an Unreachable outcome mentions send.kept; a ranked or refused outcome says nothing about
  // it.
  const SendOutcome& o = send.outcome;
  h.raw("<p class=\"sub board-status\">");
  switch (o.kind) {
    case SendOutcome::Kind::Ranked:
      // best false means the board took this run but ranks the player's better run of today, whose
      // rank is what o.rank then shows.
      if (o.best) {
        h.raw("Rank <b>#").num(o.rank).raw("</b> on today's board, with a score of ").text(env.formatCount(o.score));
        h.raw(".");
      } else {
        h.raw("The board took it. Your better run of today stays on the board at rank <b>#").num(o.rank).raw("</b>.");
      }
      break;
    case SendOutcome::Kind::Refused:
      h.raw("The board did not take this run: ").text(o.reason).raw(".");
      break;
    case SendOutcome::Kind::Unreachable:
      h.raw("Today's board can't be reached right now.");
      if (send.kept) h.raw(" Your run is kept, so you can send it later.");
      break;
  }
  h.raw("</p>");
  // The retry button reuses the act of the offer it came from, so "Try again" sends the same run
  // the same way again.
  if (o.retry) h.raw("<button class=\"btn\" data-act=\"").raw(retryAct).raw("\">Try again</button>");
}

// act and offer are the offer button's action and label, so the results and the board screen each
// send their own run through one switch.
void sendPart(Html& h, const BoardSend& send, Environment& env, std::string_view act, std::string_view offer) {
  switch (send.state) {
    case BoardSend::State::None:
      break;
    case BoardSend::State::Offer:
      h.raw("<button class=\"btn primary\" data-act=\"").raw(act).raw("\">").raw(offer).raw("</button>");
      break;
    case BoardSend::State::Sending:
      h.raw("<p class=\"sub board-status\">Sending your run to today's board\u2026</p>");
      break;
    case BoardSend::State::Answered:
      outcomeLine(h, send, env, act);
      break;
    case BoardSend::State::Unwitnessed:
      h.raw("<p class=\"sub board-status\">Not ranked: the board couldn't be reached when this run started, so it "
            "couldn't watch it being played. The run is still yours to watch and export.</p>");
      break;
  }
}

// mine marks the row as the player's own, by class and by the added "You".
void entryRow(Html& h, const BoardEntry& e, bool mine, Environment& env) {
  h.raw(mine ? "<li class=\"board-row mine\">" : "<li class=\"board-row\">")
      .raw("<span class=\"rank\">#")
      .num(e.rank)
      .raw("</span><span class=\"who\"><b>")
      .text(e.name)
      .raw("</b>");
  if (mine) h.raw(" <em>You</em>");
  h.raw("<small>")
      .raw(formatTime(e.time))
      .raw(" \u00b7 Level ")
      .num(e.level)
      .raw(" \u00b7 ")
      .text(env.formatCount(e.kills))
      .raw(" defeated");
  if (e.won) h.raw(" \u00b7 Victory");
  h.raw("</small></span><span class=\"score\">")
      .text(env.formatCount(e.score))
      .raw("</span><button class=\"btn small\" data-act=\"board-watch\" data-arg=\"")
      .text(e.fingerprint)
      .raw("\">Watch</button></li>");
}

void entries(Html& h, const BoardView& view, Environment& env) {
  if (view.entries.empty()) {
    h.raw("<p class=\"sub\">No runs on today's board yet. Play the daily run and be the first.</p>");
    return;
  }
  // entries.size() stands for "not found", which the two checks below rely on.
  std::size_t mine = view.entries.size();
  // With no fingerprint of the player's own the search is skipped, so an entry with an empty
  // fingerprint can never be taken for theirs.
  for (std::size_t i = 0; i < view.entries.size() && !view.mine.empty(); ++i) {
    if (view.entries[i].fingerprint == view.mine) {
      mine = i;
      break;
    }
  }
  h.raw("<ol class=\"board-list\">");
  for (std::size_t i = 0; i < view.entries.size() && i < BOARD_SHOWN; ++i) entryRow(h, view.entries[i], i == mine, env);
  // An own entry beyond the shown rows is added after a gap. With 25 entries and the player's at
  // index 22: rows 0 to 19, the gap, then row 22.
  if (mine >= BOARD_SHOWN && mine < view.entries.size()) {
    h.raw("<li class=\"board-gap\">\u22ef</li>");
    entryRow(h, view.entries[mine], true, env);
  }
  h.raw("</ol>");
  // The rank last told is shown only when the player's fingerprint is not among the entries read
  // at all.
  if (!view.mine.empty() && mine == view.entries.size() && view.mineRank > 0) {
    h.raw("<p class=\"sub small\">Your run was at rank <b>#").num(view.mineRank).raw("</b> when the board took it.</p>");
  }
}

}  // namespace

std::string resultsBoardPart(const BoardSend& send, Environment& env) {
  // None yields an empty string, so the results carry no empty board-send wrapper.
  if (send.state == BoardSend::State::None) return {};
  Html h;
  h.raw("<div class=\"board-send\">");
  sendPart(h, send, env, "board-send", "Submit to today's board");
  // The way to today's board is offered only once the board has ranked the run.
  if (send.state == BoardSend::State::Answered && send.outcome.kind == SendOutcome::Kind::Ranked) {
    h.raw("<button class=\"btn\" data-act=\"board\">Today's board</button>");
  }
  h.raw("</div>");
  return h.take();
}

std::string boardNameDialog(std::string_view name, NameFault fault) {
  Html h;
  h.raw("<div class=\"screen modal-screen board-name\"><h2>Your name on the board</h2>"
        "<p class=\"sub\">Everyone sees it beside your runs on the daily board.</p>"
        "<input class=\"name-field\" type=\"text\" maxlength=\"")
      .num(PLAYER_NAME_MAX)
      .raw("\" autocomplete=\"nickname\" spellcheck=\"false\" aria-label=\"Your name on the board\" value=\"")
      .text(name)
      .raw("\" data-act=\"board-name\">");
  // The class attribute is left open here; each case below closes its quote, adding "refused" when
  // there is a fault to show.
  h.raw("<p class=\"sub small");
  switch (fault) {
    case NameFault::None:
      h.raw("\">Up to 16 letters, digits, spaces and - _ . '");
      break;
    case NameFault::Empty:
      h.raw(" refused\">Type a name first.");
      break;
    case NameFault::TooLong:
      h.raw(" refused\">That name is longer than 16 characters.");
      break;
    case NameFault::BadCharacter:
      h.raw(" refused\">A name may hold only the letters A to Z, digits, spaces and - _ . '");
      break;
  }
  h.raw("</p><div class=\"row\"><button class=\"btn\" data-act=\"board-name-cancel\">Cancel</button>"
        "<button class=\"btn primary\" data-act=\"board-name-ok\">Send</button></div></div>");
  return h.take();
}

std::string boardNameButton(std::string_view name) {
  // Until a name is given, the settings show no button at all.
  if (name.empty()) return {};
  Html h;
  h.raw("<button class=\"btn ghost small board-rename\" data-act=\"board-rename\">Name on the daily board: <b>")
      .text(name)
      .raw("</b></button>");
  return h.take();
}

std::string boardScreenBody(const BoardView& view, Environment& env) {
  Html h;
  h.raw("<h2>Today's board</h2><p class=\"sub\">Daily run of ").text(view.day);
  if (!view.hero.empty()) h.raw(" \u00b7 ").text(view.hero);
  h.raw("</p><p class=\"board-fair\">Everyone plays it with no Forge upgrades.</p>");
  // On this screen the offer sends today's kept best run, not the run on the results.
  sendPart(h, view.send, env, "board-send-kept", "Send your best run of today");
  if (!view.notice.empty()) h.raw("<p class=\"sub board-notice\">").text(view.notice).raw("</p>");
  switch (view.state) {
    case BoardView::State::Loading:
      h.raw("<p class=\"sub board-status\">Loading today's board\u2026</p>");
      break;
    case BoardView::State::Unreachable:
      h.raw("<p class=\"sub board-status\">The board can't be reached right now.</p>"
            "<button class=\"btn\" data-act=\"board-refresh\">Try again</button>");
      break;
    case BoardView::State::Shown:
      entries(h, view, env);
      break;
  }
  return h.take();
}

}  // namespace orvalith
