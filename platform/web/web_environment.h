// Device and locale facts from the browser: Math.random, the coarse-pointer
// media query and Intl number formatting.
#pragma once

#include "platform/environment.h"

namespace orvalith::web {

class WebEnvironment final : public Environment {
 public:
  double random() override;
  bool coarsePointer() override;
  std::string formatCount(double n) override;
};

}  // namespace orvalith::web
