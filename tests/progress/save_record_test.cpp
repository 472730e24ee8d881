#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/save_record.h"

namespace orvalith {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* DEFAULT_TEXT =
    R"({"v":1,"gold":0,"forge":{},"heroes":["kael"],"hero":"kael",)"
    R"("best":{"time":0,"kills":0,"level":0},"daily":{"key":"","best":0},"runs":0,"wins":0,)"
    R"("settings":{"sound":true,"music":true,"shake":true,"numbers":true,"fullscreen":false,"boardName":"",)"
    R"("musicVolume":100,"effectsVolume":100,"focusPause":true,)"
    R"("keys":{"up":"KeyW","left":"KeyA","down":"KeyS","right":"KeyD","pause":"KeyP"}}})";

// The default text with a JSON merge patch applied, for records that differ
// from the defaults in a member or two. Lists in the patch replace whole lists.
std::string defaultsWith(const char* patch) {
  Json j = Json::parse(DEFAULT_TEXT);
  j.merge_patch(Json::parse(patch));
  return j.dump();
}

std::string loadedText(const std::string& stored) { return saveToJson(saveFromJson(stored)); }
// The record the game plays with: as loaded, without the members it keeps
// only to write them back.
std::string loadedValues(const std::string& stored) {
  SaveRecord r = saveFromJson(stored);
  r.kept.clear();
  return saveToJson(r);
}

TEST(SaveRecordDefaults, AreWrittenCompactInRecordOrder) {
  EXPECT_EQ(saveToJson(defaultSave()), DEFAULT_TEXT);
}

TEST(SaveRecordLoad, UnusableTextGivesDefaults) {
  const std::vector<std::string> texts{"", "not json", R"({"gold":5)", "null", "5", "true", "[1,2]", R"("text")"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(loadedText(text), DEFAULT_TEXT);
  }
}

struct LoadCase {
  const char* stored;
  const char* expectedPatch;  // over the defaults
};

TEST(SaveRecordLoad, OverlaysSubObjectsAndTakesTheRestWhole) {
  const LoadCase cases[] = {
      // settings, best and daily keep the defaults of members they lack (a
      // save from before the fullscreen setting reads it as off)
      {R"({"settings":{"sound":false,"music":false,"shake":false}})",
       R"({"settings":{"sound":false,"music":false,"shake":false,"numbers":true}})"},
      {R"({"settings":{"fullscreen":true,"boardName":""}})", R"({"settings":{"fullscreen":true,"boardName":""}})"},
      {R"({"best":{"kills":40},"daily":null})", R"({"best":{"kills":40}})"},
      {R"({"daily":{"best":30}})", R"({"daily":{"key":"","best":30}})"},
      // forge and heroes are not merged with the defaults
      {R"({"heroes":[]})", R"({"heroes":[]})"},
      {R"({"heroes":["lyra","kael"],"hero":"lyra"})", R"({"heroes":["lyra","kael"],"hero":"lyra"})"},
      {R"({"gold":120})", R"({"gold":120})"},  // no forge stored: an empty one
      {R"({"forge":{"revive":1,"power":3}})", R"({"forge":{"revive":1,"power":3}})"},
      // no version test
      {R"({"v":7})", R"({"v":7})"},
      // a repeated member keeps its first place and takes its last value,
      // a sub-object whole
      {R"({"best":{"kills":4},"gold":1,"best":{"time":3},"gold":2})", R"({"gold":2,"best":{"time":3}})"},
      {R"({"z":1,"y":2,"z":3})", R"({"z":3,"y":2})"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(loadedText(c.stored), defaultsWith(c.expectedPatch));
  }
}

// The settings that only the interface and the sound read: volumes on their
// steps of 10, key bindings that a player could have made, and "Fewer
// flashes" written once it is set.
TEST(SaveRecordLoad, PlayerSettingsComeBackAsTheSettingsCouldSetThem) {
  const LoadCase cases[] = {
      {R"({"settings":{"musicVolume":34,"effectsVolume":-20}})",
       R"({"settings":{"musicVolume":30,"effectsVolume":0}})"},
      {R"({"settings":{"musicVolume":1e300,"effectsVolume":95}})",
       R"({"settings":{"musicVolume":100,"effectsVolume":100}})"},
      {R"({"settings":{"fewerFlashes":false,"focusPause":false}})",
       R"({"settings":{"fewerFlashes":false,"focusPause":false}})"},
      // one binding unknown or kept by the interface: that one is the default
      {R"({"settings":{"keys":{"up":"KeyZ","left":"Tab","down":"ArrowDown","right":7}}})",
       R"({"settings":{"keys":{"up":"KeyZ"}}})"},
      {R"({"settings":{"keys":{"up":"KeyI","pause":"Numpad5","left":"Quote"}}})",
       R"({"settings":{"keys":{"up":"KeyI","pause":"Numpad5","left":"Quote"}}})"},
      // two actions on one key: the player could not reach one of them
      {R"({"settings":{"keys":{"up":"KeyS"}}})", "{}"},
      {R"({"settings":{"keys":{"up":"KeyI","left":"KeyI","pause":"Space"}}})", "{}"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(loadedValues(c.stored), defaultsWith(c.expectedPatch));
  }
}

TEST(SaveRecordLoad, WrongTypesAndNonFiniteNumbersReadAsTheMembersDefault) {
  // What the game plays with; WrongTypesAreWrittenBackAsStored shows what it
  // writes.
  const LoadCase cases[] = {
      {R"({"gold":"12","runs":true,"wins":null})", "{}"},
      {R"({"gold":1e999,"runs":-1e999,"wins":4})", R"({"wins":4})"},
      {R"({"gold":7,"cloud":[1e999,2]})", R"({"gold":7,"cloud":[null,2]})"},
      {R"({"v":"2"})", "{}"},
      {R"({"v":[7]})", "{}"},
      {R"({"forge":[1,2]})", "{}"},
      {R"({"forge":"power"})", "{}"},
      {R"({"forge":{"power":"3","health":2,"speed":null,"greed":1e999,"magnet":{"l":1}}})",
       R"({"forge":{"health":2}})"},
      {R"({"heroes":"lyra"})", "{}"},
      {R"({"heroes":{"0":"lyra"}})", "{}"},
      {R"({"heroes":["lyra",5,null,["orin"],"orin"]})", R"({"heroes":["lyra","orin"]})"},
      {R"({"hero":5})", "{}"},
      {R"({"hero":{"id":"lyra"}})", "{}"},
      {R"({"best":[1,2,3]})", "{}"},
      {R"({"best":{"time":"9","kills":4,"level":1e999}})", R"({"best":{"kills":4}})"},
      {R"({"daily":{"key":20261213,"best":"12"}})", "{}"},
      {R"({"daily":"2026-12-13"})", "{}"},
      {R"({"settings":{"sound":0,"music":false,"shake":"no","numbers":null,"fullscreen":1}})",
       R"({"settings":{"music":false}})"},
      {R"({"settings":"off"})", "{}"},
      {R"({"runs":{},"wins":[]})", "{}"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(loadedValues(c.stored), defaultsWith(c.expectedPatch));
  }
}

TEST(SaveRecordJson, WrongTypesAreWrittenBackAsStored) {
  const LoadCase cases[] = {
      // null stands for absent and goes out as the default
      {R"({"gold":"12","runs":true,"wins":null})", R"({"gold":"12","runs":true})"},
      {R"({"v":[7]})", R"({"v":[7]})"},
      {R"({"forge":"power"})", R"({"forge":"power"})"},
      // forge levels kept as stored follow the record's own
      {R"({"forge":{"power":"3","health":2,"speed":null,"magnet":{"l":1}}})",
       R"({"forge":{"health":2,"power":"3","magnet":{"l":1}}})"},
      {R"({"heroes":"lyra","hero":{"id":"lyra"}})", R"({"heroes":"lyra","hero":{"id":"lyra"}})"},
      {R"({"best":{"time":"9","kills":4}})", R"({"best":{"time":"9","kills":4}})"},
      {R"({"daily":"2026-12-13"})", R"({"daily":"2026-12-13"})"},
      {R"({"settings":{"sound":0,"music":false}})", R"({"settings":{"sound":0,"music":false}})"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(loadedText(c.stored), defaultsWith(c.expectedPatch));
  }
}

TEST(SaveRecordJson, AKeptMemberGoesOnceTheGameWritesItItself) {
  SaveRecord r = saveFromJson(R"({"gold":"12","forge":{"power":"3"},"settings":{"sound":"yes"}})");
  r.gold = 40;
  r.setForgeLevel("power", 1);
  r.settings.sound = false;
  forgetRewrittenMembers(r);
  EXPECT_TRUE(r.kept.empty());
  // Back at the value it was read as, the member is the game's own now.
  r.settings.sound = true;
  EXPECT_EQ(saveToJson(r), defaultsWith(R"({"gold":40,"forge":{"power":1}})"));

  // Untouched members stay kept through a store; reset writes every one.
  SaveRecord s = saveFromJson(R"({"gold":"12","runs":3})");
  forgetRewrittenMembers(s);
  EXPECT_EQ(saveToJson(s), defaultsWith(R"({"gold":"12","runs":3})"));
  s.resetToDefaults();
  EXPECT_EQ(saveToJson(s), DEFAULT_TEXT);
}

TEST(SaveRecordJson, UnknownMembersFollowTheKnownOnesInStoredOrder) {
  const std::string stored =
      R"({"zeta":{"b":1,"a":[2.0,0.25]},"settings":{"later":1,"numbers":false},"gold":25.0,)"
      R"("best":{"streak":3,"time":100.5},"alpha":null,"daily":{"tries":[],"key":"2026-12-13"}})";
  const std::string expected =
      R"({"v":1,"gold":25,"forge":{},"heroes":["kael"],"hero":"kael",)"
      R"("best":{"time":100.5,"kills":0,"level":0,"streak":3},"daily":{"key":"2026-12-13","best":0,"tries":[]},)"
      R"("runs":0,"wins":0,"settings":{"sound":true,"music":true,"shake":true,"numbers":false,"fullscreen":false,"boardName":"",)"
      R"("musicVolume":100,"effectsVolume":100,"focusPause":true,"keys":{"up":"KeyW","left":"KeyA","down":"KeyS","right":"KeyD","pause":"KeyP"},"later":1},)"
      R"("zeta":{"b":1,"a":[2,0.25]},"alpha":null})";
  EXPECT_EQ(loadedText(stored), expected);
}

TEST(SaveRecordJson, WritesItsOwnTextBackExactly) {
  const std::string text =
      R"({"v":7,"gold":1234,"forge":{"power":5,"ancient":2,"revive":1},"heroes":["kael","orin"],"hero":"orin",)"
      R"("best":{"time":600,"kills":2000,"level":31,"at":"x"},"daily":{"key":"2026-12-13","best":4901,"n":[1,{"a":null}]},)"
      R"("runs":12,"wins":3,"settings":{"sound":false,"music":true,"shake":false,"numbers":true,"fullscreen":true,"boardName":"Ann-2",)"
      R"("musicVolume":30,"effectsVolume":0,"focusPause":false,)"
      R"("keys":{"up":"KeyI","left":"KeyJ","down":"KeyK","right":"KeyL","pause":"Space","jump":"KeyX"},"fewerFlashes":true,)"
      R"("volume":0.35},)"
      R"("cloud":{"id":"é\"\\","n":[-1,0.125,12345678901234567890]},"z":false})";
  EXPECT_EQ(loadedText(text), text);
}

TEST(SaveRecordLoad, DeepNestingInAnUnknownMemberCannotCrash) {
  const int depth = 500000;
  const std::string text = R"({"x":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"gold":5})";
  const SaveRecord r = saveFromJson(text);
  EXPECT_EQ(r.gold, 5);
  const std::string written = saveToJson(r);
  EXPECT_NE(written.find(R"("x":[[[)"), std::string::npos);
  EXPECT_TRUE(Json::accept(written));
}

// Saves no play could write, each kept readable with everything else in it.
TEST(SaveRecordLoad, HostileValuesAreReadAsTheNearestSoundOnes) {
  struct Case {
    const char* guards;
    const char* stored;
    const char* expectedPatch;  // over the defaults
  };
  const Case cases[] = {
      {"a lone escaped surrogate in an unknown member loses nothing else", R"({"gold":500,"note":"a\ud800b"})",
       R"({"gold":500,"note":"a\ufffdb"})"},
      {"a lone low surrogate in a known text", R"({"hero":"\uDC00x","gold":5})", R"({"hero":"\ufffdx","gold":5})"},
      {"a surrogate pair in reversed order", R"({"s":"\udc00\ud800"})", R"({"s":"\ufffd\ufffd"})"},
      {"a high surrogate followed by a whole pair", R"({"s":"\ud800\ud83d\ude00"})", R"({"s":"\ufffd\ud83d\ude00"})"},
      {"a lone surrogate in a member name", R"({"best":{"\ud800":1}})", R"({"best":{"\ufffd":1}})"},
      {"an escaped backslash before u is no escape", R"({"s":"\\ud800"})", R"({"s":"\\ud800"})"},
      {"Forge levels out of range or between levels",
       R"({"forge":{"growth":1e308,"power":-5,"health":2.5,"speed":2.4,"revive":7,"rune":-3}})",
       R"({"forge":{"growth":5,"power":0,"health":3,"speed":2,"revive":1,"rune":-3}})"},
      {"negative counts and bests",
       R"({"gold":-500,"runs":-1,"wins":-2,"best":{"time":-5,"kills":-3,"level":-4},"daily":{"key":"k","best":-6}})",
       R"({"daily":{"key":"k"}})"},
      {"a best time beyond the Warlord's arrival", R"({"best":{"time":1e308}})", R"({"best":{"time":600}})"},
      {"huge counts stay as stored", R"({"gold":1e308,"runs":1e300,"best":{"kills":1e308}})",
       R"({"gold":1e308,"runs":1e300,"best":{"kills":1e308}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guards);
    EXPECT_EQ(loadedText(c.stored), defaultsWith(c.expectedPatch));
  }
  EXPECT_EQ(saveFromJson(R"({"forge":{"growth":1e308}})").forgeLevels()[static_cast<int>(ForgeId::Growth)], 5);
}

// Wide objects, where members are found through a hash index rather than a
// scan: the order, repeated names and the text itself survive.
TEST(SaveRecordJson, ABigSaveComesBackExactly) {
  std::string forge = R"("power":2)";
  std::string best = R"("time":61,"kills":9,"level":3)";
  std::string top;
  for (int i = 0; i < 60000; ++i) {
    const std::string n = std::to_string(i);
    if (i % 50 == 0) forge += ",\"rune" + n + "\":" + n;
    if (i % 50 == 1) best += ",\"b" + n + "\":[" + n + ",{\"t\":\"" + n + "\"}]";
    top += ",\"k" + n + "\":" + (i % 3 ? n : "{\"n\":" + n + ",\"s\":\"caf\xC3\xA9\"}");
  }
  const std::string text = R"({"v":1,"gold":12,"forge":{)" + forge + R"(},"heroes":["kael"],"hero":"kael","best":{)" +
                           best + R"(},"daily":{"key":"","best":0},"runs":1,"wins":0,)" +
                           R"("settings":{"sound":true,"music":true,"shake":true,"numbers":true,"fullscreen":false,"boardName":"",)" +
                           R"("musicVolume":100,"effectsVolume":100,"focusPause":true,"keys":{"up":"KeyW","left":"KeyA","down":"KeyS","right":"KeyD","pause":"KeyP"}})" + top + "}";
  EXPECT_EQ(loadedText(text), text);

  // A repeated name far down a wide object takes its first place.
  const std::string repeated = text.substr(0, text.size() - 1) + R"(,"k500":"last","rune1000":1})";
  std::string expected = text.substr(0, text.size() - 1) + R"(,"rune1000":1})";
  expected.replace(expected.find(R"("k500":500,)"), 10, R"("k500":"last")");
  EXPECT_EQ(loadedText(repeated), expected);
}

TEST(SaveRecord, ForgeLevelsFollowTheTableAndUnknownIdsStay) {
  SaveRecord r = saveFromJson(R"({"forge":{"greed":2,"ancient":4,"power":1}})");
  EXPECT_EQ(r.forgeLevels(), (ForgeLevels{1, 0, 0, 0, 2, 0, 0}));
  EXPECT_EQ(r.forgeLevel("health"), 0);
  r.setForgeLevel("power", 2);
  r.setForgeLevel("revive", 1);
  EXPECT_EQ(r.forgeLevel("power"), 2);
  EXPECT_EQ(saveToJson(r), defaultsWith(R"({"forge":{"greed":2,"ancient":4,"power":2,"revive":1}})"));
  EXPECT_TRUE(r.ownsHero("kael"));
  EXPECT_FALSE(r.ownsHero("lyra"));
}

TEST(SaveRecord, ResetRestoresDefaultsInPlaceAndKeepsTopLevelUnknownMembersAndTheWindowMode) {
  SaveRecord r = saveFromJson(
      R"({"v":3,"gold":900,"forge":{"power":5,"ancient":1},"heroes":["kael","brann"],"hero":"brann",)"
      R"("best":{"time":600,"kills":9,"level":4,"at":1},"daily":{"key":"2026-12-13","best":70,"n":2},)"
      R"("runs":4,"wins":1,"settings":{"sound":false,"music":false,"shake":false,"numbers":false,"fullscreen":true,"boardName":"Ann",)"
      R"("vol":1},"cloud":"c"})");
  const Settings* runSettings = &r.settings;  // what a run in progress holds
  r.resetToDefaults();
  EXPECT_EQ(&r.settings, runSettings);
  EXPECT_TRUE(runSettings->shake);
  EXPECT_TRUE(runSettings->numbers);
  // best, daily and settings hold exactly their default members again, but
  // the window stays as the player sees it.
  EXPECT_EQ(saveToJson(r), defaultsWith(R"({"cloud":"c","settings":{"fullscreen":true,"boardName":""}})"));
}

}  // namespace
}  // namespace orvalith
