#include "tools/sim_cli/session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sim/daily.h"
#include "sim/digest.h"

namespace orvalith::simcli {
namespace {

using nlohmann::ordered_json;

SimOptions optionsFor(std::vector<std::string_view> args) {
  const ParsedArgs p = parseArgs(args);
  EXPECT_TRUE(p.ok()) << p.error;
  return p.options;
}

std::vector<ordered_json> linesOf(const std::string& text) {
  std::vector<ordered_json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(ordered_json::parse(line));
  return lines;
}

// Plays the options with their named bot; returns every output line, parsed.
std::vector<ordered_json> play(std::vector<std::string_view> args) {
  std::ostringstream out;
  playToStream(optionsFor(args), out);
  return linesOf(out.str());
}

// Walks like the kite bot but answers with the last offer, and checks the
// protocol from the bot's side: it is never asked to move a paused run, and
// it is asked to pick only while a level is pending.
class ProbeBot final : public Bot {
 public:
  Move move(const Run& run) const override {
    EXPECT_FALSE(run.paused) << "stepped while paused at t=" << run.t;
    EXPECT_EQ(run.pendingLevels, 0);
    ++moves;
    return KiteBot().move(run);
  }
  int pick(const Run& run, const OfferList& offers) const override {
    EXPECT_TRUE(run.paused);
    EXPECT_GT(run.pendingLevels, 0);
    std::vector<std::string> ids;
    for (const UpgradeOffer& o : offers) ids.emplace_back(o.id);
    answered.push_back(ids);
    return offers.count - 1;
  }
  mutable int moves = 0;
  mutable std::vector<std::vector<std::string>> answered;
};

TEST(Session, LevelUpsAreAnsweredBetweenStepsFromTheLatestList) {
  // Experience x61 makes single gems worth several levels, so choose()
  // raises lists of its own. No command line reaches that growth level (the
  // top is 5); the session takes it as it is.
  SimOptions options = optionsFor({"--seed", "3", "--hero", "orin", "--events", "--max-seconds", "60"});
  options.forge[static_cast<std::size_t>(forgeIndex("growth"))] = 1000;
  const ProbeBot bot;
  std::ostringstream out;
  Session session(options, bot, out);
  session.play();

  std::vector<std::vector<std::string>> raised;
  int chained = 0;  // lists raised by choose itself, at the same run time as the one before
  double lastT = -1;
  for (const ordered_json& line : linesOf(out.str())) {
    if (line["event"] != "levelUp") continue;
    raised.push_back(line["offers"].get<std::vector<std::string>>());
    chained += line["t"].get<double>() == lastT ? 1 : 0;
    lastT = line["t"].get<double>();
  }
  EXPECT_GE(chained, 1);
  // Every list raised (including those raised by choose itself) got exactly
  // one answer, in order.
  ASSERT_GE(raised.size(), 5u);
  EXPECT_EQ(bot.answered, raised);
  const orvalith::Run& run = session.run();
  EXPECT_EQ(run.pendingLevels, 0);
  EXPECT_EQ(run.level - 1, static_cast<int>(raised.size()));
  EXPECT_FALSE(run.paused);
  // One move per step: the clock is the number of steps times dt.
  EXPECT_NEAR(run.t, bot.moves * options.dt, 1e-6);
}

TEST(Session, EventLinesComeInOrderWithTheirArrivals) {
  const std::vector<ordered_json> lines = play({"--god", "--events", "--max-seconds", "301"});
  ASSERT_GE(lines.size(), 2u);
  double lastT = 0;
  std::vector<std::string> arrivals;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const ordered_json& e = lines[i];
    ASSERT_EQ(e.begin().key(), "t") << e.dump();
    EXPECT_GE(e["t"].get<double>(), lastT) << e.dump();
    lastT = e["t"].get<double>();
    const std::string event = e["event"].get<std::string>();
    if (event != "swarm" && event != "elite" && event != "bossSpawn") continue;
    arrivals.push_back(event + ":" + e["kind"].get<std::string>());
    // The message an arrival causes comes on the very next line.
    const ordered_json& next = lines[i + 1];
    EXPECT_EQ(next["t"], e["t"]);
    if (event == "swarm") {
      const ordered_json toast = {{"t", e["t"]}, {"event", "toast"}, {"text", "A swarm closes in!"}, {"icon", nullptr}};
      EXPECT_EQ(next, toast);
    } else if (event == "elite") {
      EXPECT_EQ(next["text"], "An elite has appeared. It carries a chest!");
      EXPECT_EQ(next["icon"], "chest");
    } else {
      EXPECT_EQ(next["event"], "boss");
      EXPECT_EQ(next["name"], "King Slime");
    }
  }
  // Swarms at 0:55 and 2:55, elites from 1:30 every minute, the King Slime at 5:00.
  const std::vector<std::string> want = {"swarm:bat", "elite:imp",   "elite:imp",          "swarm:bat",
                                         "elite:imp", "elite:golem", "bossSpawn:kingslime"};
  EXPECT_EQ(arrivals, want);

  auto first = [&](const char* event) {
    for (const ordered_json& e : lines) {
      if (e.value("event", "") == event) return e;
    }
    return ordered_json();
  };
  const ordered_json swarm = first("swarm");
  EXPECT_EQ(swarm["requested"], 24);
  EXPECT_EQ(swarm["spawned"], 24);
  EXPECT_NEAR(swarm["t"].get<double>(), 55, 1.0 / 60);

  const ordered_json elite = first("elite");
  EXPECT_NEAR(elite["t"].get<double>(), 90, 1.0 / 60);
  EXPECT_NEAR(elite["hp"].get<double>(), 343.2, 0.1);
  EXPECT_NEAR(elite["dmg"].get<double>(), 15.3, 0.1);
  EXPECT_EQ(elite["r"], 24);
  EXPECT_EQ(elite["xp"], 16);
  EXPECT_NEAR(elite["mass"].get<double>(), 3.6, 1e-9);
  EXPECT_TRUE(elite["x"].is_number() && elite["y"].is_number());

  const ordered_json king = first("bossSpawn");
  EXPECT_NEAR(king["hp"].get<double>(), 2880, 0.1);
  EXPECT_NEAR(king["dmg"].get<double>(), 23, 0.01);
}

TEST(Session, SummaryIsTheLastLineWithEveryMemberInOrder) {
  const std::vector<ordered_json> lines = play({"--hero", "brann", "--bot", "kite", "--max-seconds", "60"});
  ASSERT_EQ(lines.size(), 1u);  // no --events: the summary alone
  const ordered_json& s = lines.back();
  std::vector<std::string> keys;
  for (auto it = s.begin(); it != s.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> want = {
      "hero",   "seed", "daily", "won",          "over",      "t",          "kills",   "level",    "gold",  "xp",
      "xpNext", "hp",   "maxHp", "enemiesAlive", "enemyPool", "pickupPool", "weapons", "passives", "report", "digest"};
  EXPECT_EQ(keys, want);
  EXPECT_EQ(s["hero"], "brann");
  EXPECT_EQ(s["seed"], 1);
  EXPECT_EQ(s["daily"], false);
  EXPECT_EQ(s["weapons"].begin().key(), "axe");  // the starting weapon comes first
  EXPECT_EQ(s["digest"].get<std::string>().size(), 16u);
  EXPECT_EQ(s["digest"].get<std::string>().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Session, StopsWhenTheClockReachesTheLimit) {
  struct Case {
    std::vector<std::string_view> args;
    double limit, dt;
  };
  for (const Case& c : {Case{{"--god", "--max-seconds", "30"}, 30, 1.0 / 60},
                        Case{{"--god", "--max-seconds", "30", "--dt", "0.5"}, 30, 1.0 / 30},
                        Case{{"--god", "--max-seconds", "7.31", "--dt", "0.007"}, 7.31, 0.007}}) {
    const ordered_json s = play(c.args).back();
    EXPECT_EQ(s["over"], false);
    EXPECT_GE(s["t"].get<double>(), c.limit);
    EXPECT_LT(s["t"].get<double>(), c.limit + c.dt);
  }
}

TEST(Session, ZeroSecondsLeavesTheFreshRun) {
  const ordered_json s = play({"--hero", "lyra", "--max-seconds", "0"}).back();
  EXPECT_EQ(s["t"], 0);
  EXPECT_EQ(s["enemyPool"], 0);
  Settings settings;
  RunConfig cfg;
  cfg.hero = &heroById("lyra");
  cfg.settings = &settings;
  const orvalith::Run fresh(cfg, ignoredEvents());
  EXPECT_EQ(s["digest"], digestHex(digest(fresh)));
}

TEST(Session, GodModeKeepsEnemiesFromTouchingTheHero) {
  const ordered_json mortal = play({"--max-seconds", "150"}).back();
  EXPECT_TRUE(mortal["over"] == true || mortal["hp"] < mortal["maxHp"]) << mortal.dump();
  const ordered_json god = play({"--god", "--max-seconds", "150"}).back();
  EXPECT_EQ(god["over"], false);
  EXPECT_EQ(god["hp"], god["maxHp"]);
}

TEST(Session, OptionsReachTheRun) {
  const ordered_json daily = play({"--daily", "2026-01-01", "--max-seconds", "1"}).back();
  EXPECT_EQ(daily["hero"], "brann");
  EXPECT_EQ(daily["seed"], dailySeed("2026-01-01"));
  EXPECT_EQ(daily["daily"], true);

  const ordered_json unknown = play({"--hero", "nobody", "--max-seconds", "1"}).back();
  EXPECT_EQ(unknown["hero"], "kael");

  const ordered_json forged = play({"--hero", "lyra", "--forge", "health=2", "--max-seconds", "1"}).back();
  EXPECT_EQ(forged["maxHp"], 109);

  // Damage numbers draw from the effects source, so switching them off
  // changes the run; the digest shows it.
  const ordered_json numbers = play({"--bot", "kite", "--max-seconds", "20"}).back();
  const ordered_json quiet = play({"--bot", "kite", "--max-seconds", "20", "--settings", "numbers=0"}).back();
  EXPECT_NE(numbers["digest"], quiet["digest"]);
}

}  // namespace
}  // namespace orvalith::simcli
