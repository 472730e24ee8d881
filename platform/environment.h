// Facts about the user's device and locale that the game asks for.
//
// Who calls: the app controller (seed of an ordinary run, the movement hint)
// and the interface (counts written with the locale's digit grouping, the
// window's fullscreen mode).
#pragma once

#include <string>
#include <string_view>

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

  // Whether the system asks for reduced motion (the "fewer flashes"
  // setting's default); read at start-up and when the settings are drawn.
  virtual bool reducedMotion() = 0;
  // The name the player's keyboard layout gives the key at code ("KeyW" is
  // "z" on AZERTY), "" when the platform cannot tell.
  virtual std::string keyName(std::string_view code) = 0;

  // --- Fullscreen --------------------------------------------------------
  // The page's fullscreen mode (in the desktop window the window follows the
  // page). Called by the "Fullscreen" setting: when the settings screen is
  // drawn, on its switch and F11, and at the first key or pointer press after
  // start-up, when the remembered setting is restored.

  // Whether the platform can show the page fullscreen at all.
  virtual bool fullscreenAvailable() = 0;
  // Whether the page is fullscreen now.
  virtual bool fullscreen() = 0;
  // Asks to enter or leave fullscreen. The change comes later, or never
  // (entering is refused outside a key or pointer press); when it happens
  // the entry reports it through FrontEnd::fullscreenChanged, as it does for
  // a change the player made by the platform's own means.
  virtual void setFullscreen(bool on) = 0;
};

}  // namespace orvalith
