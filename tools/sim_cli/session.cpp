/*
 * Drives a headless run. Session builds the Run from its own copy of the options and settings and
 * attaches itself as the director observer, then play() loops: bot move, update, optional frame
 * recording, level-up answers. levelUp stores each raised offer list in latest_ so answerLevelUps
 * can pick from it after the step; the other callbacks only write JSON lines when events are on.
 * summaryOf turns any Run into the summary object, and playToStream chains bot lookup, play,
 * summary and the recorder's finish.
 */
#include "tools/sim_cli/session.h"

#include <memory>
#include <string>

#include "render/display.h"
#include "sim/digest.h"
#include "sim/run_report.h"
#include "sim/view.h"
#include "tools/sim_cli/json_out.h"

namespace orvalith::simcli {

namespace {

// The desktop window's inner size, CSS pixels: the view a recorded run is
// shown in.
constexpr double RECORDED_VIEW_W = 1280, RECORDED_VIEW_H = 800;

RunConfig configFor(const SimOptions& o, const Settings& settings) {
  RunConfig cfg;
  cfg.hero = &heroById(o.hero);
  cfg.forge = o.forge;
  cfg.seed = o.seed;
  cfg.daily = o.daily;
  cfg.settings = &settings;
  return cfg;
}

Settings settingsFor(const SimOptions& o) {
  Settings s;
  s.shake = o.shake;
  s.numbers = o.numbers;
  return s;
}

}  // namespace

// settings_ is declared before run_, so it is built before configFor stores its address; configFor
// reads options_, the Session's own copy, not the caller's options.
Session::Session(const SimOptions& options, const Bot& bot, std::ostream& out, ReplayRecorder* recorder)
    : options_(options),
      settings_(settingsFor(options)),
      bot_(bot),
      out_(out),
      run_(configFor(options_, settings_), *this),
      recorder_(recorder) {
  run_.observer = this;
  run_.noContact = options_.god;
  // begin sees the finished cfg and the daily key before any frame is recorded.
  if (recorder_) recorder_->begin(run_.cfg, options_.dailyKey);
}

void Session::play() {
  // The clock is checked before each step, so the last step taken always began below maxSeconds.
  while (!run_.over && run_.t < options_.maxSeconds) {
    // A paused run is never stepped. Every level-up pause has been answered
    // by now, so this only guards against a pause nothing will lift.
    if (run_.paused) break;
    const Move m = bot_.move(run_);
    run_.update(options_.dt, m.x, m.y);
    // Recorded after update, so the view advanced and the frame stored belong to the step just
    // taken; any level-up answers follow as events.
    if (recorder_) recordFrame(m);
    answerLevelUps();
  }
  // Only a recorded run cut by the clock is given up: a Quit event is recorded and the run
  // finished as lost, so the replay ends where the game would bank it; with --unfinished it is
  // left running.
  if (recorder_ && !run_.over && !options_.unfinished) {
    recorder_->event(ReplayEvent{ReplayEventKind::Quit});
    run_.finish(false);
  }
}

void Session::recordFrame(const Move& m) {
  // The view is measured afresh each frame from the fixed 1280 x 800 size, applied to the run, and
  // the same screen size and zoom go into the frame so playback applies identical values.
  const Display display = measureDisplay(RECORDED_VIEW_W, RECORDED_VIEW_H, 1);
  const ViewArgs view = viewArgsFor(run_, display.screenW, display.screenH, display.zoom);
  advanceView(run_, view.screenW, view.screenH, view.zoom);
  recorder_->frame(ReplayFrame{true, options_.dt, m.x, m.y, view.screenW, view.screenH, view.zoom});
}

void Session::answerLevelUps() {
  // Rechecked after every choice: a choice can leave further levels pending, each answered from
  // whatever list latest_ then holds.
  while (run_.paused && run_.pendingLevels > 0 && latest_.count > 0) {
    // choose() may raise the next list, which replaces latest_: pick from a copy.
    const OfferList offers = latest_;
    int at = bot_.pick(run_, offers);
    // An out-of-range pick such as -1 or count falls back to 0, which the loop condition
    // guarantees exists, and the recorded index is the one actually taken.
    if (at < 0 || at >= offers.count) at = 0;
    if (recorder_) recorder_->event(ReplayEvent{ReplayEventKind::Choose, at});
    run_.choose(offers.items[static_cast<std::size_t>(at)]);
  }
}

void Session::writeEvent(const std::string& line) { out_ << line << '\n'; }

void Session::levelUp(const OfferList& offers) {
  // Stored even with events off, because answerLevelUps reads it.
  latest_ = offers;
  if (!options_.events) return;
  std::string ids = "[";
  for (const UpgradeOffer& o : offers) {
    // ids starts as "[", so a size above 1 means an id is already in it.
    if (ids.size() > 1) ids += ',';
    ids += jsonString(o.id);
  }
  ids += ']';
  writeEvent(JsonObject().number("t", run_.t).string("event", "levelUp").raw("offers", ids).str());
}

void Session::toast(std::string_view text, const char* icon) {
  if (!options_.events) return;
  writeEvent(
      JsonObject().number("t", run_.t).string("event", "toast").string("text", text).stringOrNull("icon", icon).str());
}

void Session::boss(const char* name) {
  if (!options_.events) return;
  writeEvent(JsonObject().number("t", run_.t).string("event", "boss").stringOrNull("name", name).str());
}

void Session::end(bool win) {
  if (!options_.events) return;
  writeEvent(JsonObject().number("t", run_.t).string("event", "end").boolean("win", win).str());
}

void Session::revive() {
  if (!options_.events) return;
  writeEvent(JsonObject().number("t", run_.t).string("event", "revive").str());
}

void Session::swarm(EnemyKind kind, int requested, int spawned) {
  if (!options_.events) return;
  writeEvent(JsonObject()
                 .number("t", run_.t)
                 .string("event", "swarm")
                 .string("kind", kindRow(kind).kind)
                 .integer("requested", requested)
                 .integer("spawned", spawned)
                 .str());
}

void Session::arrival(int enemy) {
  if (!options_.events || enemy < 0 || static_cast<std::size_t>(enemy) >= run_.enemies.size()) return;
  const Enemy& e = run_.enemies[static_cast<std::size_t>(enemy)];
  // A boss arrival is named bossSpawn; every other arrival reported here is written as elite.
  writeEvent(JsonObject()
                 .number("t", run_.t)
                 .string("event", e.boss ? "bossSpawn" : "elite")
                 .string("kind", kindRow(e.kind).kind)
                 .number("hp", e.hp)
                 .number("dmg", e.dmg)
                 .number("r", e.r)
                 .number("xp", e.xp)
                 .number("mass", e.mass)
                 .number("x", e.x)
                 .number("y", e.y)
                 .str());
}

JsonObject summaryOf(const Run& run) {
  int alive = 0;
  // The enemy pool keeps dead slots too, so live enemies are counted apart from enemyPool.
  for (const Enemy& e : run.enemies) alive += e.alive ? 1 : 0;
  JsonObject weapons;
  for (const auto& [id, w] : run.weapons) weapons.integer(weaponRow(id).id, w.lvl);
  JsonObject passives;
  for (const auto& [id, lvl] : run.passives) passives.integer(trinketRow(id).id, lvl);
  const RunReport report = reportOf(run);
  std::string lines = "[";
  for (const WeaponLine& line : report) {
    if (lines.size() > 1) lines += ',';
    lines += JsonObject()
                 .string("weapon", weaponRow(line.id).id)
                 .integer("level", line.level)
                 .number("damage", line.damage)
                 .integer("kills", line.kills)
                 .str();
  }
  lines += ']';

  return JsonObject()
      .string("hero", run.cfg.hero->id)
      .integer("seed", run.cfg.seed)
      .boolean("daily", run.cfg.daily)
      .boolean("won", run.won)
      .boolean("over", run.over)
      .number("t", run.t)
      .integer("kills", run.kills)
      .integer("level", run.level)
      .number("gold", run.gold)
      .number("xp", run.xp)
      .number("xpNext", run.xpNext)
      .number("hp", run.hp)
      .number("maxHp", run.maxHp)
      .integer("enemiesAlive", alive)
      .integer("enemyPool", static_cast<std::int64_t>(run.enemies.size()))
      .integer("pickupPool", static_cast<std::int64_t>(run.pickups.size()))
      .raw("weapons", weapons.str())
      .raw("passives", passives.str())
      .raw("report", JsonObject().raw("weapons", lines).number("taken", report.taken).str())
      .string("digest", digestHex(digest(run)));
}

void Session::writeSummary() { out_ << summaryOf(run_).str() << '\n'; }

std::span<const std::uint8_t> playToStream(const SimOptions& options, std::ostream& out,
                                           ReplayRecorder* recorder) {
  std::unique_ptr<Bot> bot = makeBot(options.bot);
  if (!bot) bot = std::make_unique<IdleBot>();  // parseArgs lets no unknown name through
  Session session(options, *bot, out, recorder);
  session.play();
  session.writeSummary();
  // finish gets the digest of the same final state the summary line just printed.
  return recorder ? recorder->finish(digest(session.run())) : std::span<const std::uint8_t>{};
}

}  // namespace orvalith::simcli
