// The desktop shell: one native window with an event loop and an embedded
// web view that shows the front end served from the asset table. The host's
// start-up code talks to it through this interface alone, so another shell
// (another toolkit, another web view) is one more implementation.
#pragma once

#include <memory>
#include <string>

#include "host/host_config.h"

namespace orvalith::host {

class Shell {
 public:
  virtual ~Shell() = default;
  // Called once by main on the main thread, after the configuration is
  // built: creates the window and its web view, serves the front end and
  // runs the event loop until the window closes. Returns an empty text when
  // the application ended normally, otherwise the error's description.
  virtual std::string run(const HostConfig& config) = 0;
};

// The shell of this platform.
std::unique_ptr<Shell> makeDesktopShell();

}  // namespace orvalith::host
