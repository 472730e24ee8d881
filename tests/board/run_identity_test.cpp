// A run's identity: the same for every file of the same play (frames after
// its end, pauses slipped in), another for any other play, where the digest
// that the replay records differs for all of them.
#include "replay/run_identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/run_verifier.h"
#include "tests/board/board_fixture.h"

namespace orvalith::board {
namespace {

struct Played {
  std::string identity;
  std::uint64_t digest = 0;
};

// The run of bytes played to its end as the verifier plays it.
Played play(const std::vector<std::uint8_t>& bytes) {
  Replay replay;
  std::string error;
  EXPECT_TRUE(decodeReplay(bytes, replay, error)) << error;
  ReplayPlayer player(replay);
  RunIdentity identity(replay.start);
  player.identifyWith(identity);
  player.playToEnd();
  EXPECT_TRUE(identity.complete());
  return {identity.hex(), digest(player.run())};
}

TEST(RunIdentity, TheSamePlayHasOneIdentityWhateverItsFileAndAnotherPlayAnother) {
  const auto genuine = testing::dailyRun(testing::DAY, 12, 1);
  const Played original = play(genuine.bytes);
  EXPECT_EQ(original.identity.size(), 16u);
  EXPECT_EQ(original.digest, genuine.digest);

  const Played afterEnd = play(testing::recordedAgain(genuine.bytes, 40));
  EXPECT_NE(afterEnd.digest, original.digest) << "a finished run's effects go on";
  EXPECT_EQ(afterEnd.identity, original.identity);
  EXPECT_EQ(play(testing::recordedAgain(genuine.bytes, 0, 300)).identity, original.identity) << "a pause";

  const Played other = play(testing::dailyRun(testing::DAY, 12, 2).bytes);
  EXPECT_NE(other.identity, original.identity) << "other frame timing";
  EXPECT_NE(play(testing::dailyRun(testing::DAY, 13, 1).bytes).identity, original.identity) << "played longer";
  EXPECT_NE(play(testing::dailyRun(testing::YESTERDAY, 12, 1).bytes).identity, original.identity)
      << "another day's run";

  // The verifier hands the identity on with the run.
  VerifiedRun run;
  const std::atomic<bool> stays{false};
  ASSERT_FALSE(verifyDailyRun(genuine.bytes, testing::DAY, nullptr, stays, run));
  EXPECT_EQ(run.identity, original.identity);
  const std::atomic<bool> left{true};
  const auto refusal = verifyDailyRun(genuine.bytes, testing::DAY, nullptr, left, run);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->reason.find("left"), std::string::npos);
}

}  // namespace
}  // namespace orvalith::board
