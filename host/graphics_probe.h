// Whether the window's web view may draw with a graphics processor. Without
// one, WebKitGTK's accelerated path draws its canvases and composites its
// layers through Mesa's software OpenGL (llvmpipe), which on two cores costs
// several times the frame it replaces: the shell then asks WebKit to paint
// in software directly (host/shell/gtk_shell.cpp). Toolkit-free, so it is
// testable without a display.
#pragma once

#include <string_view>

namespace orvalith::host {

// True when driDir holds a DRM render node (renderD*), the device a
// graphics processor draws through, and Mesa is not told to draw in
// software (softwareFlag, the value of LIBGL_ALWAYS_SOFTWARE: set and
// neither empty nor "0" or "false"; null when unset).
bool graphicsProcessor(std::string_view driDir, const char* softwareFlag);

// The same for this machine: /dev/dri and the environment.
bool graphicsProcessor();

}  // namespace orvalith::host
