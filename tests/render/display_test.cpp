#include "render/display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/daily.h"

namespace orvalith {
namespace {

TEST(Display, SizingTable) {
  struct Case {
    double w, h, ratio;
    double dpr, zoom;
    int storeW, storeH;
  };
  const Case cases[] = {
      {1280, 720, 1, 1, 720.0 / 440, 1280, 720},   // 782.2 x 440 world units
      {800, 600, 1, 1, 600.0 / 440, 800, 600},
      {1920, 1080, 1, 1, 1.7, 1920, 1080},         // capped
      {320, 480, 1, 1, 0.75, 320, 480},            // raised
      {330, 900, 1, 1, 0.75, 330, 900},
      {748, 748, 1, 1, 1.7, 748, 748},
      {800, 600, 3, 2, 600.0 / 440, 1600, 1200},   // density capped at 2
      {800, 600, 0, 1, 600.0 / 440, 800, 600},     // no ratio reported
      {800, 600, NAN, 1, 600.0 / 440, 800, 600},
      {1366, 768, 1.25, 1.25, 1.7, 1708, 960},     // 1707.5 rounds up
      // sizes no window has: the store stays within what an int and a
      // browser's canvas hold
      {1e300, 600, 2, 2, 600.0 / 440, MAX_BACKING_SIDE, 1200},
      {-5, 600, 1, 1, 0.75, 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.ratio);
    const Display d = measureDisplay(c.w, c.h, c.ratio);
    EXPECT_EQ(d.screenW, c.w);
    EXPECT_EQ(d.screenH, c.h);
    EXPECT_EQ(d.dpr, c.dpr);
    EXPECT_DOUBLE_EQ(d.zoom, c.zoom);
    const BackingStore s = backingStoreOf(d);
    EXPECT_EQ(s.w, c.storeW);
    EXPECT_EQ(s.h, c.storeH);
  }
  EXPECT_NEAR(zoomFor(1280, 720), 1.6364, 5e-5);
  const BackingStore unknown = backingStoreOf(Display{NAN, INFINITY, 1, 1});
  EXPECT_EQ(unknown.w, 0);
  EXPECT_EQ(unknown.h, MAX_BACKING_SIDE);
}

TEST(Display, ADailyRunShowsTheDailyViewAsLargeAsItFitsLetterboxedBeyondItsShape) {
  struct Case {
    double w, h;
    double originX, originY;  // the bands' widths
  };
  const Case cases[] = {
      {1280, 720, 0, 0},
      {3840, 2160, 0, 0},
      {5120, 1440, 1120, 0},  // 32:9: a 2:1 view, 2880 pixels wide
      {300, 900, 0, 150},     // 1:3: a 1:2 view, 600 pixels high
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const Display window = measureDisplay(c.w, c.h, 2);
    const WorldView view = dailyView(c.w, c.h);
    const Display d = dailyDisplay(window, view);
    EXPECT_EQ(d.dpr, 2);
    EXPECT_NEAR(d.originX, c.originX, 1e-9);
    EXPECT_NEAR(d.originY, c.originY, 1e-9);
    EXPECT_NEAR(d.screenW, c.w - 2 * c.originX, 1e-9);
    EXPECT_NEAR(d.screenH, c.h - 2 * c.originY, 1e-9);
    if (c.w > 0) {
      // The drawn area shows exactly the daily view's world.
      EXPECT_NEAR(d.screenW / d.zoom, view.w, 1e-9);
      EXPECT_NEAR(d.screenH / d.zoom, view.h, 1e-9);
    } else {
      EXPECT_EQ(d.zoom, 1);
    }
  }
  // A bigger screen of one shape sees bigger sprites, not more world.
  EXPECT_NEAR(dailyDisplay(measureDisplay(3840, 2160, 1), dailyView(3840, 2160)).zoom,
              3 * dailyDisplay(measureDisplay(1280, 720, 1), dailyView(1280, 720)).zoom, 1e-9);
}

}  // namespace
}  // namespace orvalith
