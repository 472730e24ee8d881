// The clocks held for one frame and the block of pitch-jitter numbers: what
// spares the frame its calls out of WebAssembly, without a stale read
// outside the frame.
#include <gtest/gtest.h>

#include "platform/web/tests/fake_js.h"
#include "platform/web/web_audio_output.h"
#include "platform/web/web_timers.h"

namespace orvalith::web {
namespace {

class HeldClocksTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::js().reset(); }
  fake::Js& js = fake::js();
  WebTimers timers;
  WebAudioOutput audio;
};

TEST_F(HeldClocksTest, AHoldReadsEachClockOnceAndOutsideItEveryReadIsFresh) {
  js.now = 1000;
  js.audioNow = 2.5;
  timers.holdClock();
  audio.holdClock();
  EXPECT_EQ(js.nowReads + js.audioNowReads, 0);  // holding alone reads nothing
  js.now = 1004;
  js.audioNow = 2.6;
  EXPECT_EQ(timers.nowMs(), 1004);
  EXPECT_EQ(audio.now(), 2.6);
  js.now = 1009;
  js.audioNow = 2.7;
  EXPECT_EQ(timers.nowMs(), 1004);
  EXPECT_EQ(audio.now(), 2.6);
  EXPECT_EQ(js.nowReads, 1);
  EXPECT_EQ(js.audioNowReads, 1);
  audio.releaseClock();
  timers.releaseClock();

  // A click between frames, then the sequencer's timer: fresh each time.
  EXPECT_EQ(timers.nowMs(), 1009);
  EXPECT_EQ(audio.now(), 2.7);
  js.now = 1020;
  js.audioNow = 2.8;
  EXPECT_EQ(timers.nowMs(), 1020);
  EXPECT_EQ(audio.now(), 2.8);

  // The next hold reads anew.
  timers.holdClock();
  audio.holdClock();
  js.now = 1030;
  js.audioNow = 2.9;
  EXPECT_EQ(timers.nowMs(), 1030);
  EXPECT_EQ(audio.now(), 2.9);
  EXPECT_EQ(js.nowReads, 4);
  EXPECT_EQ(js.audioNowReads, 4);
}

TEST_F(HeldClocksTest, RandomNumbersComeFromBlocksRefilledWhenUsedUp) {
  EXPECT_EQ(js.randomFills, 0);
  for (int i = 0; i < WebAudioOutput::RANDOM_BLOCK; ++i) EXPECT_EQ(audio.random(), i / 100.0);
  EXPECT_EQ(js.randomFills, 1);
  EXPECT_EQ(audio.random(), 0.0);
  EXPECT_EQ(audio.random(), 0.01);
  EXPECT_EQ(js.randomFills, 2);
}

}  // namespace
}  // namespace orvalith::web
