// The timers' callback table: JavaScript only says "timer id is due"; which
// callback runs, and whether it runs again, is decided here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/tests/fake_js.h"
#include "platform/web/web_timers.h"

namespace orvalith::web {
namespace {

class WebTimersTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::js().reset(); }
  fake::Js& js = fake::js();
  WebTimers timers;
  std::vector<std::string> ran;
};

TEST_F(WebTimersTest, OneShotRunsOnceAndMayStartAnotherTimer) {
  timers.after(2600, [&] {
    ran.push_back("fade");
    timers.after(500, [&] { ran.push_back("remove"); });
  });
  timers.fire(1);
  timers.fire(1);  // a stale event for a timer already run
  timers.fire(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"fade", "remove"}));
  EXPECT_EQ(js.calls, (std::vector<std::string>{"timer_start 1 2600 0", "timer_start 2 500 0"}));
  EXPECT_EQ(timers.pending(), 0u);
}

TEST_F(WebTimersTest, RepeatingTimerRunsUntilItCancelsItself) {
  int id = 0;
  int ticks = 0;
  id = timers.every(60, [&] {
    if (++ticks == 3) timers.cancel(id);
  });
  EXPECT_NE(id, 0);
  for (int i = 0; i < 5; ++i) timers.fire(id);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(js.calls, (std::vector<std::string>{"timer_start 1 60 1", "timer_cancel 1"}));
}

TEST_F(WebTimersTest, CancellingAnUnknownOrFinishedTimerCallsNothing) {
  timers.after(10, [&] { ran.push_back("once"); });
  timers.fire(1);
  timers.cancel(1);
  timers.cancel(42);
  EXPECT_EQ(js.calls, (std::vector<std::string>{"timer_start 1 10 0"}));
}

}  // namespace
}  // namespace orvalith::web
