/*
 * Tests parseArgs, which turns command-line words into SimOptions or a one-line error. Table cases
 * are each parsed afresh and checked by their own lambda, or by a substring the error must
 * contain, with SCOPED_TRACE naming the case by its joined arguments. The cases pin the defaults,
 * last-wins repetition, the override by --daily, the value ranges, the step budget of max seconds
 * over dt, and the tighter limits that --record brings.
 */
#include "tools/sim_cli/sim_args.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/daily.h"

namespace orvalith::simcli {
namespace {

// Fixes the argument type to a vector of string_view, so braced lists in the tables convert to it.
ParsedArgs parse(std::vector<std::string_view> args) { return parseArgs(args); }

// Joins the arguments with a space after each, so {"--seed","42"} gives "--seed 42 ", which is
// used as the trace label.
std::string joined(const std::vector<std::string_view>& args) {
  std::string s;
  for (std::string_view a : args) (s += a) += ' ';
  return s;
}

TEST(SimArgs, DefaultsWithNoArguments) {
  const ParsedArgs p = parse({});
  ASSERT_TRUE(p.ok()) << p.error;
  const SimOptions& o = p.options;
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.hero, "kael");
  EXPECT_FALSE(o.daily);
  EXPECT_EQ(o.forge, ForgeLevels{});
  EXPECT_TRUE(o.numbers);
  EXPECT_TRUE(o.shake);
  // One sixtieth of a second per step over 900 seconds gives 54000 steps.
  EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60);
  EXPECT_DOUBLE_EQ(o.maxSeconds, 900);
  EXPECT_EQ(o.bot, "idle");
  EXPECT_FALSE(o.god);
  EXPECT_FALSE(o.events);
  EXPECT_FALSE(o.help);
}

// Each case pairs an argument list with a check of only the fields it should set.
TEST(SimArgs, WellFormedOptions) {
  struct Case {
    std::vector<std::string_view> args;
    std::function<void(const SimOptions&)> check;
  };
  // A repeated option keeps its last value, and a --dt above 1/30 comes back as 1/30. The budget
  // uses that clamped step: 3333333 s at 1/30 s is 99999990 steps, while 900 s at 0.000009 s is
  // exactly 100000000.
  const std::vector<Case> cases = {
      {{"--seed", "42"}, [](const SimOptions& o) { EXPECT_EQ(o.seed, 42u); }},
      {{"--seed=0"}, [](const SimOptions& o) { EXPECT_EQ(o.seed, 0u); }},
      {{"--seed", "4294967295"}, [](const SimOptions& o) { EXPECT_EQ(o.seed, 4294967295u); }},
      {{"--seed", "3", "--seed", "9"}, [](const SimOptions& o) { EXPECT_EQ(o.seed, 9u); }},
      // Any text is a hero: the run looks it up as a saved hero id would be.
      {{"--hero", "nobody"}, [](const SimOptions& o) { EXPECT_EQ(o.hero, "nobody"); }},
      {{"--forge", "power=3,revive=1"},
       [](const SimOptions& o) {
         // Forge levels are indexed by row, with power at index 0 and revive at index 6; every
         // other row stays 0.
         ForgeLevels want{};
         want[0] = 3;
         want[6] = 1;
         EXPECT_EQ(o.forge, want);
       }},
      // A later --forge replaces the whole set; a row's top level is a level.
      {{"--forge", "power=3", "--forge=health=5,revive=1"},
       [](const SimOptions& o) {
         // Health sits at index 1, and index 0 is back to 0 because the earlier power=3 is not
         // carried over.
         ForgeLevels want{};
         want[1] = 5;
         want[6] = 1;
         EXPECT_EQ(o.forge, want);
       }},
      {{"--forge", ""}, [](const SimOptions& o) { EXPECT_EQ(o.forge, ForgeLevels{}); }},
      {{"--settings", ""},
       [](const SimOptions& o) {
         EXPECT_TRUE(o.numbers);
         EXPECT_TRUE(o.shake);
       }},
      {{"--settings", "numbers=0"},
       [](const SimOptions& o) {
         // Only the named setting changes, so shake keeps its default.
         EXPECT_FALSE(o.numbers);
         EXPECT_TRUE(o.shake);
       }},
      {{"--settings", "shake=0,numbers=1"},
       [](const SimOptions& o) {
         // Order within the list does not matter, and 1 turns a setting back on.
         EXPECT_TRUE(o.numbers);
         EXPECT_FALSE(o.shake);
       }},
      {{"--dt", "0.02"}, [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.dt, 0.02); }},
      {{"--dt", "0.1"}, [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.dt, 1.0 / 30); }},
      {{"--max-seconds", "0"}, [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.maxSeconds, 0); }},
      {{"--max-seconds=12.5"}, [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.maxSeconds, 12.5); }},
      // The step budget's edges: 100000000 steps are allowed, in either order.
      {{"--dt", "0.000009", "--max-seconds", "900"}, [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.dt, 9e-6); }},
      {{"--max-seconds", "3333333", "--dt", "0.1"},
       [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.maxSeconds, MAX_SECONDS); }},
      {{"--bot", "kite"}, [](const SimOptions& o) { EXPECT_EQ(o.bot, "kite"); }},
      {{"--god", "--events"},
       [](const SimOptions& o) {
         EXPECT_TRUE(o.god);
         EXPECT_TRUE(o.events);
       }},
      // A recorded run at the bounds of a replay.
      {{"--record", "run.orvr", "--dt", "0.001", "--max-seconds", "3599"},
       [](const SimOptions& o) {
         // The longest recording is 3599 s, and at 0.001 s per step that is 3599000 steps;
         // unfinished stays off unless it is given.
         EXPECT_EQ(o.record, "run.orvr");
         EXPECT_DOUBLE_EQ(o.maxSeconds, MAX_RECORDED_SECONDS);
         EXPECT_FALSE(o.unfinished);
       }},
      {{"--unfinished", "--record", "run.orvr"}, [](const SimOptions& o) { EXPECT_TRUE(o.unfinished); }},
      // Help wins over whatever follows it.
      {{"--help", "--bogus"}, [](const SimOptions& o) { EXPECT_TRUE(o.help); }},
      {{"-h"}, [](const SimOptions& o) { EXPECT_TRUE(o.help); }},
  };
  for (const Case& c : cases) {
    // ASSERT_TRUE returns from the whole test, so a failing case hides the cases after it; the
    // trace names the case that failed.
    SCOPED_TRACE(joined(c.args));
    const ParsedArgs p = parse(c.args);
    ASSERT_TRUE(p.ok()) << p.error;
    c.check(p.options);
  }
}

TEST(SimArgs, DailyKeyOverridesSeedAndHeroWhereverItStands) {
  for (const auto& args : {std::vector<std::string_view>{"--seed", "5", "--daily", "2025-01-01", "--hero", "lyra"},
                           std::vector<std::string_view>{"--daily=2025-01-01", "--hero=brann", "--seed=7"}}) {
    SCOPED_TRACE(joined(args));
    const ParsedArgs p = parse(args);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_TRUE(p.options.daily);
    EXPECT_EQ(p.options.dailyKey, "2025-01-01");
    // The same seed and hero result from the key in both orders, replacing the 5 or 7 and the lyra
    // or brann that were given.
    EXPECT_EQ(p.options.seed, 2922275778u);
    EXPECT_EQ(p.options.hero, "orin");
  }
}

// Each list must fail, with an error that contains the given text and holds no newline.
TEST(SimArgs, MalformedArgumentsNameTheProblemOnOneLine) {
  struct Case {
    std::vector<std::string_view> args;
    // The step-budget cases show the arithmetic: 900 s over 0.0000089 s is about 101 million
    // steps, and 3000000 s needs a step of at least 3000000 / 100000000 = 0.03 s.
    const char* mentions;
  };
  // --seed accepts only plain decimal digits up to 4294967295, with no sign, dot or space. A Forge
  // level must be a whole number no higher than its row's top (5, or 1 for revive). A trailing
  // comma in a list is an error.
  const std::vector<Case> cases = {
      {{"--seed", "abc"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--seed", " 1"}, "--seed"},
      {{"--seed"}, "--seed: missing value"},
      {{"--daily", "2025-02-29"}, "--daily"},
      {{"--daily", "today"}, "--daily"},
      {{"--forge", "power=x"}, "power"},
      {{"--forge", "power=-1"}, "power"},
      {{"--forge", "power=6"}, "from 0 to 5"},
      {{"--forge", "revive=2"}, "from 0 to 1"},
      {{"--forge", "growth=1e308"}, "growth"},
      // Levels the Forge never sells.
      {{"--forge", "power=2.5"}, "must be a whole number from 0 to 5, got \"2.5\""},
      {{"--forge", "power=4.9e-324"}, "whole number"},
      {{"--forge", "power="}, "power"},
      {{"--forge", "wisdom=1"}, "wisdom"},
      {{"--forge", "power"}, "id=level"},
      {{"--forge", "power=1,"}, "--forge"},
      {{"--daily", "2026-03-15", "--forge", "power=1"}, "a daily run starts with no Forge upgrades"},
      {{"--settings", "numbers=2"}, "numbers"},
      {{"--settings", "shake"}, "shake"},
      {{"--settings", "volume=1"}, "volume"},
      {{"--settings", "numbers=1,"}, "--settings"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "-0.01"}, "--dt"},
      {{"--dt", "nan"}, "--dt"},
      {{"--dt", "inf"}, "--dt"},
      {{"--dt", "1/60"}, "--dt"},
      {{"--max-seconds", "-1"}, "--max-seconds"},
      {{"--max-seconds", "forever"}, "--max-seconds"},
      {{"--max-seconds", "1e300"}, "--max-seconds"},
      {{"--max-seconds", "3333334"}, "from 0 to 3333333"},
      // more than 100000000 steps, whichever option comes last
      {{"--dt", "1e-300"}, "--dt: a step of 1e-300 s"},
      {{"--dt", "0.0000089"}, "100000000 steps"},
      {{"--dt", "0.001", "--max-seconds", "100001"}, "--max-seconds 100001"},
      {{"--max-seconds", "3000000"}, "the smallest step for it is 0.03"},
      // A recorded run must be one the game could have played.
      {{"--record", ""}, "--record: expected the path"},
      {{"--record", "run.orvr", "--dt", "0.0009"}, "never steps by less than 0.001 s, got --dt 0.0009"},
      {{"--dt", "0.0009", "--record", "run.orvr"}, "--record"},
      {{"--record", "run.orvr", "--max-seconds", "3600"}, "--max-seconds goes up to 3599 with it, got 3600"},
      {{"--replay", "a.orvr", "--record", "b.orvr"}, "takes no other option"},
      {{"--unfinished", "--max-seconds", "60"}, "--unfinished: goes with --record"},
      {{"--bot", "genius"}, "genius"},
      {{"--bogus"}, "--bogus"},
      {{"--bogus", "1"}, "--bogus"},
      {{"seed"}, "seed"},
      {{"--god=1"}, "--god"},
      {{"--seed", "1\n2"}, "1\\n2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const ParsedArgs p = parse(c.args);
    ASSERT_FALSE(p.ok());
    // A substring match, so any wording that includes the text passes; in the last case the
    // newline in the value must appear as a backslash followed by n.
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}

}  // namespace
}  // namespace orvalith::simcli
