// The progress file: what an export writes is what an import reads, and a
// file that is not one changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "progress/progress_file.h"

namespace orvalith {
namespace {

// Views the string's own bytes without copying, so the string must outlive the span; here `text`
// and each case's `file` do.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The record holds a best time stored as the string "9" and an unknown "cloud" member, so the
// round trip also covers members the record keeps only to write back. The second argument of
// progressFileText is the unreadable save text, which must appear in the file under "unreadable".
TEST(ProgressFile, AnExportReadsBackAsTheSameRecord) {
  SaveRecord r = saveFromJson(
      R"({"gold":1234,"forge":{"power":2,"cloudy":9},"heroes":["kael","lyra"],"hero":"lyra","best":{"time":"9"},)"
      R"("daily":{"key":"2026-12-13","best":300},"runs":12,"settings":{"music":false},"cloud":{"x":[1]}})");
  const std::string text = progressFileText(r, std::string("{broken"), "2026-12-14", {});
  EXPECT_EQ(progressFileName("2026-12-14"), "orvalith-progress-2026-12-14.json");
  EXPECT_NE(text.find(R"("unreadable":"{broken")"), std::string::npos);

  std::string refusal;
  // `refusal` is filled only when reading fails, and `<< refusal` prints it if the assertion
  // trips.
  const std::optional<SaveRecord> read = readProgressFile(bytesOf(text), refusal);
  ASSERT_TRUE(read) << refusal;
  // Comparing the written JSON rather than the records makes member order and kept members count
  // too.
  EXPECT_EQ(saveToJson(*read), saveToJson(r));  // the kept "9" included
}

TEST(ProgressFile, AFileThatIsNotProgressOfThisGameIsRefusedWithItsReason) {
  const std::string notProgress = "This file is not orvalith progress. A progress file is made with \"Export progress\".";
  const struct {
    std::string file;
    std::string refusal;
  } cases[] = {
      {"", notProgress},
      {"ORVR\x01\x02", notProgress},
      {R"({"gold":5})", notProgress},  // a bare record names no kind
      {R"({"kind":"someone-else","version":1,"save":{}})", notProgress},
      {R"({"kind":"orvalith-progress","version":1,"save":{"gold":5},)", notProgress},  // damaged text
      {R"({"kind":"orvalith-progress","save":{}})", "This progress file is damaged: it does not say its version."},
      {R"({"kind":"orvalith-progress","version":2,"save":{}})",
       "This progress file was made by a newer version of orvalith."},
      {R"({"kind":"orvalith-progress","version":1,"save":"gold"})",
       "This progress file is damaged: it holds no saved progress."},
  };
  // An empty file, binary bytes, a bare record, another kind and cut-off JSON all get the same
  // general refusal. Only a file that names this game's kind gets a specific reason: a missing
  // version, a newer version, or a save that is not an object.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string refusal;
    EXPECT_FALSE(readProgressFile(bytesOf(c.file), refusal));
    EXPECT_EQ(refusal, c.refusal);
  }
}

}  // namespace
}  // namespace orvalith
