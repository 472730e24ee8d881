// A replayed run drawn on a window of another size: the recorded view's
// world fits the window, centred on the camera, and the window beyond it is
// dimmed by bands on the sides that have room to spare.
#include <gtest/gtest.h>

#include "render/watched_view.h"
#include "tests/render/world_fixture.h"

namespace orvalith::testing {
namespace {

TEST(WatchedView, TheRecordedWorldFitsTheWindowWithBandsBeyondIt) {
  struct Case {
    const char* name;
    double recW, recH, recZoom;
    double zoom;  // the fitted zoom on the 800 x 600 window at zoom 1
    std::vector<std::vector<double>> bands;  // fillRect operands, in window CSS pixels
  };
  const Case cases[] = {
      // 400 x 400 world units: as tall as the window allows, bands left and right.
      {"square", 800, 800, 2, 1.5, {{0, 0, 100, 600}, {700, 0, 100, 600}}},
      // 1600 x 600 units: as wide as the window allows, bands above and below.
      {"wide", 1600, 600, 1, 0.5, {{0, 0, 800, 150}, {0, 450, 800, 150}}},
      // The window's own shape and size: nothing to dim.
      {"same", 800, 600, 1, 1, {}},
      // Nothing played yet: the window's display as it is.
      {"none", 0, 0, 1, 1, {}},
  };
  for (const Case& c : cases) {
    WorldFixture f;
    WatchedFrame frame;
    frame.run = f.run.get();
    frame.screenW = c.recW;
    frame.screenH = c.recH;
    frame.zoom = c.recZoom;
    EXPECT_DOUBLE_EQ(fittedDisplay(f.view, frame).zoom, c.zoom) << c.name;

    f.canvas().clear();
    drawWatched(f.renderer, f.canvas(), f.view, WorldFixture::GROUND, frame);
    std::vector<std::vector<double>> bands;
    for (const DrawCall* call : f.canvas().named("fillRect")) {
      if (call->fill == "rgba(8, 11, 19, 0.78)") bands.push_back(call->args);
    }
    EXPECT_EQ(bands, c.bands) << c.name;
  }
}

}  // namespace
}  // namespace orvalith::testing
