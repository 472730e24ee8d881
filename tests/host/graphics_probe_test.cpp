// A graphics processor is assumed only where a DRM render node exists and
// Mesa is not told to draw in software.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "host/graphics_probe.h"

namespace orvalith::host {
namespace {

// Builds two device folders under a temporary root named with the process id: one holding card0
// and renderD128, one holding only card0. The flag is the software-drawing setting. In these cases
// only "1" and "true" stop a render node from counting, while unset, empty, "0" and "false" leave
// it counted. A folder with only card0, or no folder at all, gives false.
TEST(GraphicsProcessor, ARenderNodeCountsUnlessSoftwareIsAskedFor) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("orvalith-dri-" + std::to_string(::getpid()));
  const fs::path withNode = root / "with-node";
  const fs::path cardOnly = root / "card-only";
  fs::create_directories(withNode);
  fs::create_directories(cardOnly);
  std::ofstream(withNode / "card0").put('\n');
  std::ofstream(withNode / "renderD128").put('\n');
  std::ofstream(cardOnly / "card0").put('\n');
  struct Case {
    fs::path dir;
    const char* flag;
    bool expected;
  };
  const Case cases[] = {
      {withNode, nullptr, true},     {withNode, "", true},       {withNode, "0", true},
      {withNode, "false", true},     {withNode, "1", false},     {withNode, "true", false},
      {cardOnly, nullptr, false},    {root / "missing", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graphicsProcessor(c.dir.string(), c.flag), c.expected) << c.dir << " " << (c.flag ? c.flag : "(unset)");
  }
  // EXPECT failures do not leave the test early, so this removal runs even when a case fails.
  fs::remove_all(root);
}

}  // namespace
}  // namespace orvalith::host
