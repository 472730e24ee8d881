// Recording a frame allocates nothing while the recorder's buffer has room.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/replay_recorder.h"
#include "tests/support/count_allocations.h"

namespace orvalith::testing {
namespace {

TEST(ReplayRecorder, RecordingFramesAndEventsAllocatesNothing) {
  Settings settings;
  RunConfig cfg;
  cfg.settings = &settings;
  ReplayRecorder recorder;
  recorder.begin(cfg, "");
  const long before = allocations;
  // Three minutes of a stick turned every frame with jittered steps, which
  // writes new doubles every frame, and the events between frames.
  for (int i = 0; i < 3 * 60 * 60; ++i) {
    const double a = i * 0.01;
    recorder.frame(ReplayFrame{i % 600 > 30, (16.6 + (i * 7919 % 13) * 0.01) / 1000, std::cos(a), std::sin(a), 800,
                               600, 1.2});
    if (i % 600 == 0) recorder.event(ReplayEvent{ReplayEventKind::Choose, 1});
  }
  EXPECT_EQ(allocations, before);
}

}  // namespace
}  // namespace orvalith::testing
