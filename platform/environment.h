// Facts about the user's device and locale that the game asks for.
//
// Who calls: the app controller (seed of an ordinary run, the movement hint)
// and the interface (counts written with the locale's digit grouping).
#pragma once

#include <string>

namespace orvalith {

class Environment {
 public:
  virtual ~Environment() = default;
  // A non-deterministic number in [0, 1); seeds ordinary runs only.
  virtual double random() = 0;
  // Whether the primary pointer is coarse (a touch screen).
  virtual bool coarsePointer() = 0;
  // A whole number written with the digit grouping of the user's locale
  // (12345 reads "12,345" in English).
  virtual std::string formatCount(double n) = 0;
};

}  // namespace orvalith
