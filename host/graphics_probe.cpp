/*
 * Decides whether to draw with a graphics processor. Any LIBGL_ALWAYS_SOFTWARE value other than
 * empty, "0" or "false" forces false. Otherwise the answer is true once a directory entry named
 * renderD* is found.
 */
#include "host/graphics_probe.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvalith::host {

bool graphicsProcessor(std::string_view driDir, const char* softwareFlag) {
  if (softwareFlag) {
    const std::string_view flag(softwareFlag);
    if (!flag.empty() && flag != "0" && flag != "false") return false;
  }
  std::error_code error;
  // A missing or unreadable directory sets error, which ends the loop with false instead of
  // throwing.
  for (std::filesystem::directory_iterator it(std::filesystem::path(driDir), error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool graphicsProcessor() { return graphicsProcessor("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE")); }

}  // namespace orvalith::host
