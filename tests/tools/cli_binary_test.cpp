// The program itself, run as a child process: exit statuses, what goes to
// which stream, and byte-identical output for identical arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sim/digest.h"
#include "tests/replay/replay_fixture.h"

#ifndef ORVALITH_SIM_BINARY
#error "ORVALITH_SIM_BINARY must name the orvalith-sim executable"
#endif

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace {

struct Outcome {
  // The status stays -1 when the child cannot be started or does not exit normally.
  int status = -1;
  std::string out, err;
};

class TempFile {
 public:
  // Truncating lets a later write replace the whole content.
  void write(const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TempFile() {
    // Uses TMPDIR when it is set, otherwise /tmp; mkstemp replaces the XXXXXX and creates the
    // file.
    std::string pattern =
        (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/orvalith-sim-XXXXXX");
    // mkstemp rewrites the pattern in place, so path_ is copied after the call.
    fd_ = mkstemp(pattern.data());
    path_ = pattern;
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    unlink(path_.c_str());
  }
  // A copy would unlink and close the same file a second time.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// Runs the simulator with exactly these arguments, no shell in between.
Outcome runSim(const std::vector<std::string>& args) {
  TempFile out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout and stderr go to the two temp files. O_CREAT is not needed because mkstemp
  // has already created them.
  posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  // The program name is copied into a std::string because argv needs non-const char pointers.
  std::string program = ORVALITH_SIM_BINARY;
  std::vector<char*> argv{program.data()};
  // argv points into these copies, so they must outlive posix_spawn.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  Outcome o;
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return o;
  }
  int wstatus = 0;
  // The child is waited for before its files are read, so the output is complete.
  waitpid(pid, &wstatus, 0);
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  o.out = out.read();
  o.err = err.read();
  return o;
}

std::string joined(const std::vector<std::string>& args) {
  std::string s;
  // Each argument is followed by a space; the result only labels traces.
  for (const std::string& a : args) (s += a) += ' ';
  return s;
}

TEST(SimBinary, MalformedArgumentExitsTwoWithOneLineOnStderr) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "abc"},
      {"--dt", "0"},
      {"--forge", "power=high"},
      {"--forge", "luck=1"},
      {"--daily", "2025-13-01"},
      {"--bot", "genius"},
      {"--settings", "shake=yes"},
      {"--max-seconds"},
      {"--frobnicate"},
      {"--seed", "1\n2"},
      {"--bot", "kite", "--dt", "-1", "--events"},
      // would never end: over 100000000 steps
      {"--dt", "1e-300"},
      {"--max-seconds", "1e300"},
      // a replay is played as recorded
      {"--replay", "run.orvr", "--seed", "3"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(joined(args));
    const Outcome o = runSim(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    ASSERT_FALSE(o.err.empty());
    // The only newline is the last character: one line.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_EQ(o.err.rfind("orvalith-sim: ", 0), 0u) << o.err;
  }
}

TEST(SimBinary, SameArgumentsGiveTheSameBytes) {
  const std::vector<std::string> args = {
      "--seed",           "7",          "--hero",  "orin",     "--bot",         "kite", "--forge",
      "power=2,revive=1", "--settings", "shake=0", "--events", "--max-seconds", "150"};
  const Outcome first = runSim(args);
  const Outcome second = runSim(args);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "");
  // With --events, the output has more than ten lines.
  EXPECT_GT(std::count(first.out.begin(), first.out.end(), '\n'), 10);
  EXPECT_EQ(first.out.back(), '\n');
  // The summary must begin right after the second-to-last newline; out.size() - 2 skips the final
  // newline.
  EXPECT_EQ(first.out.rfind("{\"hero\":\"orin\",\"seed\":7,"), first.out.rfind('\n', first.out.size() - 2) + 1)
      << "the summary is not the last line";
  // EXPECT_TRUE is used instead of EXPECT_EQ, so a failure prints only the message and not both
  // whole outputs.
  EXPECT_TRUE(first.out == second.out) << "outputs differ";
}

TEST(SimBinary, HelpPrintsTheUsageAndSucceeds) {
  const Outcome o = runSim({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out.rfind("usage: orvalith-sim", 0), 0u);
  for (const char* option : {"--seed", "--daily", "--hero", "--forge", "--settings", "--dt", "--max-seconds", "--bot",
                             "--god", "--events", "--replay", "--record", "--unfinished"}) {
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  }
}

TEST(SimBinary, ReplayPlaysTheRecordedRunAndChecksItsDigest) {
  const orvalith::testing::RecordedRun recorded = orvalith::testing::recordHeadlessRun(12);
  TempFile file;
  file.write(recorded.bytes);
  const Outcome o = runSim({"--replay", file.path()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The hex digest appears twice, once as reached and once as recorded, followed by the
  // fingerprint and verified true as the summary's last fields.
  const std::string digest = orvalith::digestHex(recorded.digest);
  EXPECT_NE(o.out.find("\"kills\":" + std::to_string(recorded.kills) + ","), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\"digest\":\"" + digest + "\",\"fingerprint\":\"" +
                       orvalith::runFingerprint(recorded.digest) + "\",\"recordedDigest\":\"" + digest +
                       "\",\"verified\":true}\n"),
            std::string::npos)
      << o.out;

  // A replay whose recorded digest the run does not reach.
  std::vector<std::uint8_t> other = recorded.bytes;
  // One bit of the final byte is flipped, and the file is rewritten in full.
  other.back() ^= 1;
  file.write(other);
  const Outcome mismatch = runSim({"--replay", file.path()});
  // Exit 3 marks a digest mismatch, apart from the 2 of unreadable input.
  EXPECT_EQ(mismatch.status, 3);
  EXPECT_NE(mismatch.out.find("\"verified\":false}"), std::string::npos) << mismatch.out;
}

// The summary line without what --replay adds after the digest.
std::string summaryOf(const std::string& out) {
  // The line after the second-to-last newline is the summary. Everything from the fingerprint on
  // is cut and the brace reclosed, so a recording's summary and a replay's compare equal.
  const std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
  const std::size_t end = last.find(",\"fingerprint\":");
  return end == std::string::npos ? last : last.substr(0, end) + "}\n";
}

TEST(SimBinary, ARecordedRunReplaysToTheSameSummaryVerified) {
  struct Case {
    std::vector<std::string> args;
    bool over;
  };
  const std::vector<Case> cases = {
      // Cut by the clock: given up then, a finished run.
      {{"--seed", "5", "--hero", "lyra", "--bot", "kite", "--max-seconds", "90", "--events", "--forge",
        "health=2,revive=1"},
       true},
      // A daily run (no Forge levels, the daily view) that ends by itself, at
      // 144 frames a second.
      {{"--daily", "2026-03-15", "--bot", "idle", "--dt", "0.0069444"}, true},
      // Cut by the clock and kept as a run still being played.
      {{"--seed", "5", "--bot", "kite", "--max-seconds", "20", "--unfinished"}, false},
  };
  // Each case is recorded, then replayed from the same file, and the two summaries compared.
  for (const auto& [args, over] : cases) {
    SCOPED_TRACE(joined(args));
    TempFile file;
    std::vector<std::string> recordArgs = args;
    recordArgs.insert(recordArgs.end(), {"--record", file.path()});
    const Outcome recorded = runSim(recordArgs);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_EQ(recorded.err, "");
    // over reflects whether the run is kept as finished.
    EXPECT_NE(recorded.out.find(over ? "\"over\":true" : "\"over\":false"), std::string::npos) << recorded.out;

    const Outcome replayed = runSim({"--replay", file.path()});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("\"verified\":true}"), std::string::npos) << replayed.out;
    EXPECT_EQ(summaryOf(replayed.out), summaryOf(recorded.out));
  }

  // A record path that cannot be opened is rejected before any play.
  const Outcome unwritable = runSim({"--record", "/nonexistent/run.orvr"});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_EQ(unwritable.out, "") << "nothing is played for a file that cannot be written";
  EXPECT_EQ(unwritable.err, "orvalith-sim: --record \"/nonexistent/run.orvr\": cannot open the file for writing\n");
}

TEST(SimBinary, AReplayThatCannotBeReadExitsTwoWithOneLine) {
  const std::vector<std::uint8_t> good = orvalith::testing::recordHeadlessRun(3).bytes;
  // Keeps only the first n bytes of the good recording.
  auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
  // A copy of the good recording with one byte replaced.
  auto with = [&](std::size_t at, std::uint8_t v) {
    std::vector<std::uint8_t> b = good;
    b[at] = v;
    return b;
  };
  std::vector<std::uint8_t> garbage;
  for (unsigned i = 0; i < 500; ++i) garbage.push_back(static_cast<std::uint8_t>(i * 2654435761u >> 24));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // Writing 9 at offset 4 yields the version message, so the version lives at that offset.
  const std::vector<Case> cases = {
      {"empty", {}, "not a replay"},
      {"cut in the magic", cut(3), "not a replay"},
      {"cut in the header", cut(30), "header's length runs past"},
      {"cut in the stream", cut(good.size() / 2), "frame stream's length runs past"},
      {"cut in the trailer", cut(good.size() - 5), "frame stream's length runs past"},
      {"wrong magic", with(1, 'X'), "not a replay"},
      {"other version", with(4, 9), "replay format version 9"},
      {"stream length past the end", with(79, 0x7f), "frame stream's length runs past"},
      {"garbage", garbage, "not a replay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file;
    file.write(c.bytes);
    const Outcome o = runSim({"--replay", file.path()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    // Each message starts with the program's prefix and the quoted path.
    EXPECT_EQ(o.err.rfind("orvalith-sim: --replay \"" + file.path() + "\": ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  }
  const Outcome missing = runSim({"--replay", "/nonexistent/run.orvr"});
  EXPECT_EQ(missing.status, 2);
  // A missing file gets its own message and exit 2.
  EXPECT_EQ(missing.err, "orvalith-sim: --replay \"/nonexistent/run.orvr\": cannot open the file\n");
}

}  // namespace
