// The determinism check: one fixed scenario, played to its end, must land on
// the same state as when its digest was recorded. A deliberate change to the
// simulation (or to the kite bot) changes the digest; record the new value
// printed by the failure after checking that the change was meant.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sim/digest.h"
#include "tools/sim_cli/session.h"

namespace orvalith::simcli {
namespace {

constexpr const char* GOLDEN_DIGEST = "8c27812fb43b7269";

TEST(Golden, LyraKitesSeed42ForFourMinutes) {
  const ParsedArgs p = parseArgs(
      {"--seed", "42", "--hero", "lyra", "--bot", "kite", "--dt", "0.016666666666666666", "--max-seconds", "240"});
  ASSERT_TRUE(p.ok()) << p.error;
  const KiteBot bot;
  std::ostringstream out;
  Session session(p.options, bot, out);
  session.play();
  const std::string actual = digestHex(digest(session.run()));
  EXPECT_EQ(actual, GOLDEN_DIGEST) << "the golden run now ends with digest " << actual << " at t=" << session.run().t
                                   << ", level " << session.run().level << ", " << session.run().kills << " kills";
}

}  // namespace
}  // namespace orvalith::simcli
