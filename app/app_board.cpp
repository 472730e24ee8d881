// The app controller's daily board: when a daily run starts it asks whether
// a board is there and for the run's ticket; while the run is played it
// checks in with the board every few seconds of play, so the board witnesses
// it being played; when the run is banked its results offer to send it
// (asking once for the player's name), then show the rank, the board's
// reason, or that the board cannot be reached (the day's best run stays kept
// and can be sent later from today's board). A run the board could not
// watch (no ticket when it started) is not offered: its results say why.
// Today's board lists the day's best runs, marks the player's own and plays
// any of them in the replay viewer. Nothing here is needed to play: without
// a board only the board's own lines and buttons change.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/app_controller.h"
#include "base/player_name.h"
#include "progress/board_protocol.h"
#include "replay/replay_format.h"
#include "sim/digest.h"
#include "ui/markup.h"

namespace orvalith {

std::string AppController::boardOrigin() {
  std::string origin = platform_.http.pageOrigin();
  // A page served over the web asks the server that served it; the desktop
  // program's page, on its own scheme, asks the maker's site (the only
  // other origin its content policy allows).
  if (origin.starts_with("http://") || origin.starts_with("https://")) return origin;
  return MAKER_SITE;
}

void AppController::boardRunStarted(const std::string& day) {
  const unsigned run = ++boardRuns_;
  checkInTicket_.clear();
  checkInClockStartMs_ = platform_.timers.nowMs();
  checkInBaseMs_ = 0;
  checkedInAt_ = 0;
  checkedInEnd_ = false;
  BoardStanding standing = loadBoardStanding(platform_.storage);
  standing.playingDay = day;
  standing.playingTicket.clear();
  standing.playingRecordedMs = 0;
  standing.playingClockMs = clock_->nowMs();
  storeBoardStanding(platform_.storage, standing);
  // Asking a page's own server for its health first means a static web
  // host (which has no board) is never sent a request it would refuse.
  const std::string origin = boardOrigin();
  platform_.http.send(healthRequest(origin), [this, run, origin, day](const HttpAnswer& health) {
    if (run != boardRuns_ || !boardHealthy(health)) return;
    platform_.http.send(ticketRequest(origin, boardPlayer()), [this, run, day](const HttpAnswer& answer) {
      const std::optional<std::string> ticket = ticketOf(answer);
      // Without one (no board, or a refusal) the board cannot watch the
      // run, and its results say so. One that comes after the run was
      // banked comes too late for that too.
      if (run != boardRuns_ || !ticket || !runBeingPlayed()) return;
      BoardStanding s = loadBoardStanding(platform_.storage);
      if (s.playingDay != day) return;
      s.playingTicket = *ticket;
      storeBoardStanding(platform_.storage, s);
      checkInTicket_ = *ticket;
    });
  });
}

void AppController::boardRunResumed(std::string_view day) {
  checkInTicket_.clear();
  checkedInAt_ = run_->t;
  checkedInEnd_ = false;
  const BoardStanding s = loadBoardStanding(platform_.storage);
  if (!daily_ || s.playingDay != day) return;
  // The run's time goes on from where it stood when it was last told to
  // the board, the time the page was gone included: the board's clock ran
  // on meanwhile.
  checkInTicket_ = s.playingTicket;
  checkInBaseMs_ = s.playingRecordedMs + std::max<std::int64_t>(0, clock_->nowMs() - s.playingClockMs);
  checkInClockStartMs_ = platform_.timers.nowMs();
}

bool AppController::boardCheckIn(const ReplayFrame& frame) {
  if (!daily_ || checkInTicket_.empty() || checkedInEnd_ || !recorder_.recording()) return false;
  const bool end = run_->over;
  if (!end && !(frame.stepped && run_->t - checkedInAt_ >= CHECK_IN_EVERY_S)) return false;
  checkedInAt_ = run_->t;
  checkedInEnd_ = end;
  CheckInPoint point;
  point.frame = recorder_.frames();
  point.time = run_->t;
  point.recordedMs = checkInBaseMs_ + std::llround(platform_.timers.nowMs() - checkInClockStartMs_);
  point.digest = digest(*run_);
  BoardStanding s = loadBoardStanding(platform_.storage);
  s.playingRecordedMs = point.recordedMs;
  s.playingClockMs = clock_->nowMs();
  storeBoardStanding(platform_.storage, s);
  // Nothing waits for the answer: one that does not come is a stretch the
  // board did not see, which the board judges when the run is sent.
  platform_.http.send(checkInRequest(boardOrigin(), checkInTicket_, point), [](const HttpAnswer&) {});
  return true;
}

void AppController::boardRunBanked(const RunResults& results) {
  resultsRun_.reset();
  resultsBoard_ = BoardSend{};
  if (!results.daily || lastReplay_.empty()) return;
  Replay replay;
  std::string error;
  if (!decodeReplay(lastReplay_, replay, error) || !replay.start.daily) return;
  Outgoing run;
  run.replay = lastReplay_;
  run.day = replay.start.dailyKey;
  run.fingerprint = runFingerprint(replay.digest);
  run.kept = results.dailyReplayKept;
  BoardStanding standing = loadBoardStanding(platform_.storage);
  if (standing.playingDay == run.day) run.ticket = standing.playingTicket;
  // Only a run the board watched can be sent, now or later.
  if (run.kept && !run.ticket.empty()) {
    BoardDay& day = standing.at(run.day);
    day.unsent = run.fingerprint;
    day.ticket = run.ticket;
  }
  storeBoardStanding(platform_.storage, standing);

  resultsBoard_.kept = run.kept;
  resultsBoard_.state = run.ticket.empty() ? BoardSend::State::Unwitnessed : BoardSend::State::Offer;
  resultsRun_ = std::move(run);
}

void AppController::showResults() {
  if (!results_) return;
  screens_->showResults(*results_, resultsBoard_);
  resultsShownAt_ = screens_->writes();
}

std::optional<AppController::Outgoing> AppController::keptRunToSend() {
  const std::optional<ReplayBytes> bytes = replayStore_.daily(dailyKey(*clock_));
  if (!bytes) return std::nullopt;
  Replay replay;
  std::string error;
  if (!decodeReplay(*bytes, replay, error) || !replay.start.daily) return std::nullopt;
  const BoardStanding standing = loadBoardStanding(platform_.storage);
  const BoardDay* day = standing.find(replay.start.dailyKey);
  const std::string fingerprint = runFingerprint(replay.digest);
  if (day == nullptr || day->unsent != fingerprint || day->ticket.empty()) return std::nullopt;
  Outgoing run;
  run.replay = *bytes;
  run.day = replay.start.dailyKey;
  run.fingerprint = fingerprint;
  run.ticket = day->ticket;
  run.kept = true;
  return run;
}

void AppController::sendRun(bool kept) {
  if (sendInFlight_ || runBeingPlayed()) return;
  renaming_ = false;
  std::optional<Outgoing> run = kept ? keptRunToSend() : resultsRun_;
  if (!run) return;
  sending_ = std::move(run);
  sendingFromBoard_ = kept;
  takeStoredSave();
  std::string name;
  if (checkPlayerName(save_.boardName, name) != NameFault::None) {
    // A name is offered, so that a player with a gamepad alone (no keys to
    // type with) can send too.
    std::string offered = save_.boardName;
    if (offered.empty()) offered = "Player " + boardPlayer().substr(0, 4);
    screens_->menus().showNameDialog(offered, NameFault::None);
    return;
  }
  sendNow();
}

void AppController::renamePlayer() {
  if (runBeingPlayed() || sendInFlight_) return;
  renaming_ = true;
  takeStoredSave();
  screens_->menus().showNameDialog(save_.boardName, NameFault::None);
}

void AppController::nameEntered() {
  if ((!sending_ && !renaming_) || sendInFlight_) return;
  const std::string typed = screens_->fieldText("board-name");
  std::string name;
  if (const NameFault fault = checkPlayerName(typed, name); fault != NameFault::None) {
    screens_->menus().showNameDialog(typed, fault);
    return;
  }
  takeStoredSave();
  save_.boardName = name;
  persist();
  if (renaming_) {
    renaming_ = false;
    screens_->menus().showSettings(false);
    return;
  }
  sendNow();
}

void AppController::nameCancelled() {
  if (sendInFlight_) return;
  sending_.reset();
  if (renaming_) {
    renaming_ = false;
    screens_->menus().showSettings(false);
  } else if (sendingFromBoard_) {
    screens_->menus().showBoard(screens_->menus().boardView());
  } else {
    showResults();
  }
}

void AppController::sendNow() {
  sendInFlight_ = true;
  BoardSend sending;
  sending.state = BoardSend::State::Sending;
  sending.kept = sending_->kept;
  showSend(sending);
  submit();
}

void AppController::submit() {
  std::string name;
  checkPlayerName(save_.boardName, name);
  const Outgoing& run = *sending_;
  platform_.http.send(submitRequest(boardOrigin(), run.day, run.ticket, name, boardPlayer(), run.replay),
                      [this](const HttpAnswer& answer) { sendDone(sendOutcomeOf(answer)); });
}

void AppController::sendDone(const SendOutcome& outcome) {
  sendInFlight_ = false;
  const Outgoing run = std::move(*sending_);
  sending_.reset();
  BoardStanding standing = loadBoardStanding(platform_.storage);
  BoardDay& day = standing.at(run.day);
  if (outcome.kind == SendOutcome::Kind::Ranked) {
    // The rank is always the player's entry's; the entry is this run only
    // when it beat the one the board had.
    if (outcome.best) day.entry = outcome.fingerprint;
    day.rank = outcome.rank;
    if (day.unsent == run.fingerprint) {
      day.unsent.clear();
      day.ticket.clear();
    }
  }
  storeBoardStanding(platform_.storage, standing);

  BoardSend shown;
  shown.state = BoardSend::State::Answered;
  shown.outcome = outcome;
  shown.kept = run.kept;
  if (sendingFromBoard_) {
    BoardView view = screens_->menus().boardView();
    view.send = shown;
    if (outcome.kind == SendOutcome::Kind::Ranked) {
      view.mine = day.entry;
      view.mineRank = day.rank;
    }
    const bool ranked = outcome.kind == SendOutcome::Kind::Ranked && screens_->menus().boardShown();
    screens_->menus().updateBoard(std::move(view));
    if (ranked) readBoard();
    return;
  }
  if (!resultsRun_ || resultsRun_->fingerprint != run.fingerprint) return;
  resultsBoard_ = shown;
  if (resultsShownAt_ == screens_->writes()) showResults();
}

void AppController::showSend(const BoardSend& send) {
  if (sendingFromBoard_) {
    BoardView view = screens_->menus().boardView();
    view.send = send;
    screens_->menus().showBoard(std::move(view));
  } else {
    resultsBoard_ = send;
    showResults();
  }
}

void AppController::openBoard() {
  if (runBeingPlayed() || watchingReplay()) return;
  boardOpen_ = true;
  BoardView view;
  view.day = dailyKey(*clock_);
  view.hero = dailyHero(view.day).name;
  const BoardStanding standing = loadBoardStanding(platform_.storage);
  if (const BoardDay* day = standing.find(view.day)) {
    view.mine = day->entry;
    view.mineRank = day->rank;
  }
  if (!sendInFlight_ && keptRunToSend()) {
    view.send.state = BoardSend::State::Offer;
    view.send.kept = true;
  }
  screens_->menus().showBoard(std::move(view));
  readBoard();
}

void AppController::readBoard() {
  const unsigned read = ++boardReads_;
  const std::string day = screens_->menus().boardView().day;
  platform_.http.send(boardRequest(boardOrigin(), day), [this, read, day](const HttpAnswer& answer) {
    BoardView view = screens_->menus().boardView();
    if (read != boardReads_ || view.day != day) return;
    std::optional<std::vector<BoardEntry>> entries = boardEntriesOf(answer, day);
    view.state = entries ? BoardView::State::Shown : BoardView::State::Unreachable;
    if (entries) view.entries = std::move(*entries);
    screens_->menus().updateBoard(std::move(view));
  });
}

void AppController::watchBoardRun(std::string_view fingerprint) {
  if (runBeingPlayed() || !screens_->menus().boardShown()) return;
  BoardView view = screens_->menus().boardView();
  view.notice = "Loading that run\u2026";
  const std::string day = view.day;
  screens_->menus().updateBoard(std::move(view));
  const unsigned read = ++boardReads_;
  platform_.http.send(boardReplayRequest(boardOrigin(), day, fingerprint), [this, read](const HttpAnswer& answer) {
    if (read != boardReads_ || !screens_->menus().boardShown() || runBeingPlayed()) return;
    BoardView shown = screens_->menus().boardView();
    if (answer.status == 200 && !answer.body.empty()) {
      shown.notice.clear();
      screens_->menus().updateBoard(std::move(shown));
      watchBytes(answer.body);
      return;
    }
    const std::optional<std::string> reason = refusalOf(answer);
    shown.notice = "That run could not be loaded: ";
    shown.notice += reason ? *reason : std::string("the board can't be reached right now");
    shown.notice += ".";
    screens_->menus().updateBoard(std::move(shown));
  });
}

}  // namespace orvalith
