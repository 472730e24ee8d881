// What the desktop program sets up, compiled in and built once at start-up:
// identity, the one window, the page's content policy, the window icon and
// the asset table it serves. No shell types: any shell reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "host/assets/asset_table.h"
#include "host/assets/serving.h"

namespace orvalith::host {

// The one window. The shell has no keyboard zoom shortcuts and loads no
// extensions, so neither needs a switch here.
struct WindowConfig {
  std::string_view title = "orvalith";
  std::string_view page = "index.html";
  int width = 1280;  // inner size, logical pixels
  int height = 800;
  int minWidth = 480;
  int minHeight = 480;
  bool centred = true;
  // Window and web view before the page paints: the page's own background.
  std::uint8_t background[4] = {0x13, 0x18, 0x24, 0xff};
  bool resizable = true;
  bool decorated = true;
  bool privateBrowsing = false;
  bool scripting = true;
  // Drawing through a graphics processor (WebKit's accelerated compositing
  // and canvases); off on a machine without one, where WebKit then paints in
  // software instead of emulating a graphics processor (graphics_probe.h).
  bool hardwareAcceleration = true;
};

// The version, description and authors travel with the package (CMake's
// project and CPack settings), not with the running program.
struct HostConfig {
  std::string_view productName = "orvalith";
  // The desktop knows the program by it: window class and desktop entry.
  std::string_view identifier = "com.quorla.orvalith";
  // The maker's site: the only addresses handed to the desktop's browser.
  std::string_view makerSite = "https://quorla.com";
  // The custom scheme under which the host serves the table; the page's
  // origin is "<scheme>://app".
  std::string_view scheme = "orvalith";
  std::string_view originHost = "app";
  WindowConfig window;
  std::span<const PolicyDirective> contentPolicy;
  // The window icon's artwork as PNG bytes; empty when it could not be
  // loaded (the window then has none).
  std::vector<unsigned char> windowIcon;
  const AssetTable* assets = nullptr;
  bool developerTools = false;
};

// Builds the configuration. Throws std::runtime_error when the compiled
// table lacks the page.
HostConfig buildHostConfig();

// What the window does with an address it is asked to show.
enum class Navigation { Allow, OpenInBrowser, Download, Refuse };

// Addresses of the host's own origin are shown in the window; https addresses
// of the maker's site are handed to the desktop's browser when opened by the
// player; a Blob the page made itself (an exported file) is downloaded;
// everything else is refused.
Navigation decideNavigation(const HostConfig& config, std::string_view uri);

}  // namespace orvalith::host
