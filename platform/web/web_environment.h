// Device and locale facts from the browser: Math.random, the coarse-pointer
// and reduced-motion media queries, Intl number formatting and the keyboard
// layout's key names; the Fullscreen API.
#pragma once

#include "platform/environment.h"

namespace orvalith::web {

class WebEnvironment final : public Environment {
 public:
  double random() override;
  bool coarsePointer() override;
  std::string formatCount(double n) override;
  bool reducedMotion() override;
  std::string keyName(std::string_view code) override;
  bool fullscreenAvailable() override;
  bool fullscreen() override;
  void setFullscreen(bool on) override;
};

}  // namespace orvalith::web
