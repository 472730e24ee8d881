/*
 * Turns the command line into SimOptions. parseArgs walks the arguments once, splitting
 * --name=value forms, setting flags directly and handing valued options to applyValue, which
 * parses numbers with the shared decimal parser and returns the first error text. After the walk,
 * cross-option checks run in a fixed order (replay exclusivity, step count, recording limits,
 * daily against Forge), and only then does a daily key overwrite seed and hero. usageText builds
 * the help from the same hero, Forge and bot tables and the same limits the checks use.
 */
#include "tools/sim_cli/sim_args.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "base/number_text.h"
#include "sim/daily.h"
#include "tools/sim_cli/bots.h"
#include "tools/sim_cli/json_out.h"

namespace orvalith::simcli {

namespace {

// Quoted the JSON way, so a value with a line break still gives a one-line
// message.
std::string quoted(std::string_view v) { return jsonString(v); }

// Read by the simulator's own parser, so that every build turns the same
// text into the same double.
std::optional<double> parseNumber(std::string_view text) { return parseDecimal(text); }

// A number in a message or the usage, as people write it ("100000000",
// "0.000009").
std::string written(double v) { return std::string(DecimalText(v, Notation::Script).view()); }

// Parsed as 64-bit so values above 4294967295 are refused instead of wrapping; from_chars takes no
// sign or space for an unsigned type and the whole text must be consumed, so "12x" and "" fail.
std::optional<std::uint32_t> parseSeed(std::string_view text) {
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, v);
  if (res.ec != std::errc{} || res.ptr != end || v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

// Calls each once per comma-separated piece, empty ones included: "a,,b" gives "a", "", "b", and
// "" gives one empty piece.
template <class Each>
void splitList(std::string_view list, Each&& each) {
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    each(list.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return;
    from = comma + 1;
  }
}

std::string forgeIds() {
  std::string ids;
  for (const ForgeRow& row : FORGE_UPGRADES) {
    if (!ids.empty()) ids += ", ";
    ids += row.id;
  }
  return ids;
}

std::string heroIds() {
  std::string ids;
  for (const HeroRow& row : HEROES) {
    if (!ids.empty()) ids += ", ";
    ids += row.id;
  }
  return ids;
}

std::string botList() {
  std::string names;
  for (std::string_view n : botNames()) {
    if (!names.empty()) names += ", ";
    names += n;
  }
  return names;
}

// "id=level,..."; an empty text sets nothing.
std::string parseForge(std::string_view text, ForgeLevels& forge) {
  // Entries not named keep their level in forge; applyValue passes a zeroed table, so unnamed
  // upgrades end at 0.
  if (text.empty()) return {};
  std::string error;
  splitList(text, [&](std::string_view entry) {
    // After the first error the remaining entries are skipped, so only that one is reported.
    if (!error.empty()) return;
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      error = "--forge: expected id=level, got " + quoted(entry);
      return;
    }
    const std::string_view id = entry.substr(0, eq);
    const int at = forgeIndex(id);
    if (at < 0) {
      error = "--forge: unknown upgrade " + quoted(id) + " (known: " + forgeIds() + ")";
      return;
    }
    const std::optional<double> level = parseNumber(entry.substr(eq + 1));
    const int max = FORGE_UPGRADES[static_cast<std::size_t>(at)].max;
    // Whole levels only, as the Forge sells them and a replay holds them.
    if (!level || *level < 0 || *level > max || *level != std::floor(*level)) {
      error = "--forge: level of " + std::string(id) + " must be a whole number from 0 to " + std::to_string(max) +
              ", got " + quoted(entry.substr(eq + 1));
      return;
    }
    forge[static_cast<std::size_t>(at)] = *level;
  });
  return error;
}

// "numbers=0|1,shake=0|1"; a switch left out keeps its value.
std::string parseSettings(std::string_view text, SimOptions& o) {
  if (text.empty()) return {};
  std::string error;
  splitList(text, [&](std::string_view entry) {
    if (!error.empty()) return;
    const std::size_t eq = entry.find('=');
    const std::string_view name = entry.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : entry.substr(eq + 1);
    // Any name but numbers or shake is unknown, including the empty name from "=1" or from a
    // trailing comma.
    bool* target = name == "numbers" ? &o.numbers : name == "shake" ? &o.shake : nullptr;
    if (!target) {
      error = "--settings: unknown setting " + quoted(name) + " (known: numbers, shake)";
    } else if (eq == std::string_view::npos || (value != "0" && value != "1")) {
      error = "--settings: " + std::string(name) + " must be 0 or 1, got " +
              (eq == std::string_view::npos ? std::string("nothing") : quoted(value));
    } else {
      *target = value == "1";
    }
  });
  return error;
}

// Applies one option that takes a value; returns an error text or "".
std::string applyValue(std::string_view name, std::string_view value, SimOptions& o) {
  // Each valued option overwrites the previous one of its name, so a repeated option keeps its
  // last value; a repeated --forge replaces the whole table rather than merging.
  if (name == "--seed") {
    const auto seed = parseSeed(value);
    if (!seed) return "--seed: expected a whole number from 0 to 4294967295, got " + quoted(value);
    o.seed = *seed;
  } else if (name == "--daily") {
    if (!isDateKey(value)) return "--daily: expected a real date as YYYY-MM-DD, got " + quoted(value);
    o.dailyKey = std::string(value);
  } else if (name == "--hero") {
    o.hero = std::string(value);
  } else if (name == "--forge") {
    ForgeLevels forge{};
    std::string error = parseForge(value, forge);
    if (!error.empty()) return error;
    o.forge = forge;
  } else if (name == "--settings") {
    // Edits o in place, so a later --settings changes only the switches it names.
    return parseSettings(value, o);
  } else if (name == "--dt") {
    const auto dt = parseNumber(value);
    // A step of 0 or less is refused, while one above MAX_FRAME_STEP is clamped to it instead of
    // refused.
    if (!dt || *dt <= 0) return "--dt: expected a number of seconds greater than 0, got " + quoted(value);
    o.dt = *dt > MAX_FRAME_STEP ? MAX_FRAME_STEP : *dt;
  } else if (name == "--max-seconds") {
    const auto limit = parseNumber(value);
    // Both ends are inclusive; the step-count check after the walk also depends on this value.
    if (!limit || *limit < 0 || *limit > MAX_SECONDS) {
      return "--max-seconds: expected a number of seconds from 0 to " + written(MAX_SECONDS) + ", got " +
             quoted(value);
    }
    o.maxSeconds = *limit;
  } else if (name == "--replay") {
    if (value.empty()) return "--replay: expected the path of a replay file";
    o.replay = std::string(value);
  } else if (name == "--record") {
    if (value.empty()) return "--record: expected the path of the replay file to write";
    o.record = std::string(value);
  } else if (name == "--bot") {
    // The name is checked by building a bot that is then discarded; playToStream builds its own.
    if (!makeBot(value)) return "--bot: unknown bot " + quoted(value) + " (known: " + botList() + ")";
    o.bot = std::string(value);
  }
  return {};
}

// A recorded run is one the game could have played, whichever order the
// options came in.
std::string checkRecordable(const SimOptions& o) {
  // Without --record only --unfinished is an error here; with it, the step and the clock limit are
  // held to the game's frame and replay bounds.
  if (o.record.empty()) return o.unfinished ? "--unfinished: goes with --record" : std::string();
  if (o.dt < MIN_FRAME_STEP) {
    return "--record: the game's frame loop never steps by less than " + written(MIN_FRAME_STEP) + " s, got --dt " +
           written(o.dt);
  }
  if (o.maxSeconds > MAX_RECORDED_SECONDS) {
    return "--record: a replay holds at most an hour of game time, so --max-seconds goes up to " +
           written(MAX_RECORDED_SECONDS) + " with it, got " + written(o.maxSeconds);
  }
  return {};
}

// The step and the clock limit together, whichever order they came in.
std::string checkStepCount(const SimOptions& o) {
  // Divides instead of multiplying so the bound is on the step count itself: maxSeconds 900 with
  // dt 1/60 gives 54000 steps, and a count exactly equal to MAX_STEPS passes.
  if (o.maxSeconds / o.dt <= MAX_STEPS) return {};
  return "--dt: a step of " + written(o.dt) + " s takes more than " + written(MAX_STEPS) +
         " steps to reach --max-seconds " + written(o.maxSeconds) + " (the smallest step for it is " +
         written(o.maxSeconds / MAX_STEPS) + ")";
}

// -h is the only single-dash name accepted; parseArgs tests isFlag before takesValue, so a flag
// never consumes a value.
bool isFlag(std::string_view name) {
  return name == "--god" || name == "--events" || name == "--unfinished" || name == "--help" || name == "-h";
}

// applyValue returns no error for a name it has no branch for, so each name listed here needs a
// branch there.
bool takesValue(std::string_view name) {
  for (std::string_view known :
       {"--seed", "--daily", "--hero", "--forge", "--settings", "--dt", "--max-seconds", "--bot", "--replay",
        "--record"}) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace

ParsedArgs parseArgs(const std::vector<std::string_view>& args) {
  ParsedArgs out;
  SimOptions& o = out.options;
  bool runOption = false;  // an option that shapes a bot's run
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inlineValue;
    // Split at the first '=', so "--forge=a=1" gives the name --forge and the value "a=1".
    if (name.starts_with("--")) {
      const std::size_t eq = name.find('=');
      if (eq != std::string_view::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    } else if (name != "-h") {
      out.error = "unexpected argument " + quoted(name) + " (options start with --; see --help)";
      return out;
    }

    // Set before the name is validated; any option but --replay and help counts, flags such as
    // --god included, and an invalid name returns anyway.
    if (name != "--replay" && name != "--help" && name != "-h") runOption = true;
    if (isFlag(name)) {
      if (inlineValue) {
        out.error = std::string(name) + " takes no value";
        return out;
      }
      if (name == "--god") o.god = true;
      if (name == "--events") o.events = true;
      if (name == "--unfinished") o.unfinished = true;
      // Help returns at once, ignoring later arguments and skipping every cross-option check.
      if (name == "--help" || name == "-h") {
        o.help = true;
        return out;
      }
      continue;
    }

    if (!takesValue(name)) {
      out.error = "unknown option " + quoted(name) + " (see --help)";
      return out;
    }
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even when it starts with --, so "--hero --god"
      // sets the hero to "--god".
      value = args[++i];
    } else {
      out.error = std::string(name) + ": missing value";
      return out;
    }
    out.error = applyValue(name, value, o);
    if (!out.error.empty()) return out;
  }

  // Checked after the walk, so --replay with any run option is refused whichever comes first.
  if (!o.replay.empty() && runOption) {
    out.error = "--replay: the recorded run is played as it was recorded; it takes no other option";
    return out;
  }
  // The checks stop at the first error, so the message names one problem, step count first.
  out.error = checkStepCount(o);
  if (out.error.empty()) out.error = checkRecordable(o);
  // Compared with a value-initialized table, so an explicit --forge whose levels are all 0 is
  // still allowed with --daily.
  if (out.error.empty() && !o.dailyKey.empty() && o.forge != ForgeLevels{}) {
    out.error = "--forge: a daily run starts with no Forge upgrades, as in the game";
  }
  if (!out.error.empty()) return out;

  // Done after the checks, so a daily run's seed and hero replace any --seed or --hero whatever
  // their order.
  if (!o.dailyKey.empty()) {
    o.daily = true;
    o.seed = dailySeed(o.dailyKey);
    o.hero = dailyHero(o.dailyKey).id;
  }
  return out;
}

// Built on each call from the live hero, Forge and bot tables and the limit constants, so the
// listed ids and numbers are the ones parseArgs checks against.
std::string usageText() {
  return "usage: orvalith-sim [options]\n"
         "Plays one run headless and prints its summary as one JSON line.\n"
         "\n"
         "  --seed N              seed of the run, 0 to 4294967295 (default 1)\n"
         "  --daily YYYY-MM-DD    the daily run of that date: its seed and hero\n"
         "                        (overrides --seed and --hero), no Forge levels and\n"
         "                        the daily view\n"
         "  --hero ID             one of " +
         heroIds() +
         " (default kael;\n"
         "                        an unknown id plays the first of them)\n"
         "  --forge ID=LEVEL,...  Forge levels, e.g. power=3,revive=1 (default none);\n"
         "                        ids: " +
         forgeIds() +
         "\n"
         "                        a level is a whole number from 0 to its upgrade's\n"
         "                        top level\n"
         "  --settings numbers=0|1,shake=0|1\n"
         "                        damage numbers and screen shake (both default 1)\n"
         "  --dt S                frame step in seconds (default 1/60; more than 1/30\n"
         "                        is stepped as 1/30)\n"
         "  --max-seconds T       stop once the run clock reaches T (default 900, at\n"
         "                        most " +
         written(MAX_SECONDS) + "); a run of more than " + written(MAX_STEPS) +
         " steps\n"
         "                        (T / S) is refused\n"
         "  --bot NAME            who plays: " +
         botList() +
         " (default idle)\n"
         "                        idle stands still and takes the first offer;\n"
         "                        kite backs away from the nearest enemies, walks\n"
         "                        into gems and chests and takes offers by a fixed\n"
         "                        order of preference\n"
         "  --god                 enemies never touch the hero\n"
         "  --events              before the summary, one JSON line per run event and\n"
         "                        per swarm, elite and boss arrival\n"
         "  --replay FILE         plays the run recorded in FILE (a replay the game\n"
         "                        saved) instead of a bot's run; takes no other option\n"
         "  --record FILE         also writes the run's replay to FILE, in the game's\n"
         "                        format (--replay plays it back); the run is then\n"
         "                        played as the game shows it, each step a frame of\n"
         "                        a 1280 x 800 view, so it differs from the same run\n"
         "                        unrecorded; one cut by --max-seconds (at most " +
         written(MAX_RECORDED_SECONDS) +
         ")\n"
         "                        is given up then; --dt is at least " +
         written(MIN_FRAME_STEP) +
         "\n"
         "  --unfinished          with --record: a run cut by --max-seconds is not\n"
         "                        given up but recorded as the game keeps a run still\n"
         "                        being played (the recording so far, its digest the\n"
         "                        run's state at the cut), as a reload finds it\n"
         "  --help                print this text\n"
         "\n"
         "The summary holds hero, seed, daily, won, over, t, kills, level, gold, xp,\n"
         "xpNext, hp, maxHp, enemiesAlive, enemyPool, pickupPool, weapons, passives\n"
         "and digest (16 hex digits of the run state). The same arguments always\n"
         "print the same bytes. A malformed argument prints one line on stderr and\n"
         "exits with status 2.\n"
         "\n"
         "With --replay the summary goes on with fingerprint (the run fingerprint the\n"
         "results screen shows), recordedDigest (the digest the game banked the run\n"
         "with) and verified (whether the replayed run reached it); the exit status\n"
         "is 0 when it did and 3 when it did not. A file that cannot be read or is no\n"
         "valid replay prints one line on stderr and exits with status 2.\n";
}

}  // namespace orvalith::simcli
