// Device and locale facts from the browser: Math.random, the coarse-pointer
// media query and Intl number formatting; the Fullscreen API.
#pragma once

#include "platform/environment.h"

namespace orvalith::web {

class WebEnvironment final : public Environment {
 public:
  double random() override;
  bool coarsePointer() override;
  std::string formatCount(double n) override;
  bool fullscreenAvailable() override;
  bool fullscreen() override;
  void setFullscreen(bool on) override;
};

}  // namespace orvalith::web
