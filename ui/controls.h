// The player's input turned into a movement vector and a pause request: the
// bound movement keys (WASD by position unless rebound, progress/
// key_bindings.h) or the arrow keys for eight-way movement, and one dragged
// pointer acting as a floating virtual stick whose centre is placed where
// the press lands.
//
// Who calls: the web layer forwards the browser's key, focus and pointer
// events to the plain methods below as they arrive (between frames); the
// frame loop asks move() once per stepped frame and draws the stick from
// `stick`. Nothing here knows whether a run exists or is paused.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "progress/key_bindings.h"
#include "render/run_input.h"
#include "sim/stick.h"

namespace orvalith {

class Controls {
 public:
  static constexpr double DEAD_ZONE = STICK_DEAD_ZONE;
  // Beyond this distance the centre is dragged along behind the finger.
  static constexpr double PULL_DISTANCE = STICK_PULL_DISTANCE;

  // Called on every press of a pause key, repeats included. The app
  // controller sets it once at start-up; the default does nothing.
  std::function<void()> onPause = [] {};

  // The bindings read on every key; the app controller points them at the
  // save record's, so a rebinding counts from the next key. Until then the
  // defaults.
  void bind(const KeyBindings& keys) { keys_ = &keys; }

  // A key was pressed (or auto-repeated): key is its UI Events key value,
  // code its position (KeyboardEvent.code); movement and pause go by code,
  // so neither the layout nor Shift or Caps Lock change them. A key without
  // a code (an on-screen keyboard gives none) is placed by its value
  // (codeForKey). Returns whether the caller should suppress the browser's
  // default action (arrows and space would scroll the page).
  bool keyDown(std::string_view key, std::string_view code = {});
  void keyUp(std::string_view key, std::string_view code = {});
  // The window lost focus: nothing may stay held while it is in the background.
  void blur();

  // A press on the canvas at client position (x, y). Returns true when it
  // starts steering: the caller then captures the pointer (ignoring a failure)
  // and suppresses the press's default action. Presses while a stick is active
  // are ignored and return false.
  bool pointerDown(int id, double x, double y);
  void pointerMove(int id, double x, double y);
  // Release and cancel are handled alike.
  void pointerUp(int id);
  void pointerCancel(int id) { pointerUp(id); }
  // Ends steering; the centre and last position stay as they are.
  void release();

  // The wanted movement. Keys win whenever they give a direction; otherwise an
  // active stick steers. No side effects.
  Movement move() const;

  const Stick& stick() const { return stick_; }
  // Whether this movement key (as keyDown places it) is held. Only the
  // four bound movement keys and the arrows are ever held.
  bool held(std::string_view key, std::string_view code = {}) const;
  // Whether a Shift key is down (it turns Tab around in the menus).
  bool shiftHeld() const { return shift_; }

 private:
  // The key's movement bit (controls.cpp), 0 for one that does not move.
  unsigned keyBit(std::string_view key, std::string_view code) const;

  const KeyBindings* keys_ = &DEFAULT_KEYS;
  static const KeyBindings DEFAULT_KEYS;
  unsigned held_ = 0;  // movement bits of the keys held
  bool shift_ = false;
  Stick stick_;
};

// Where a key without a code sits, by its value: a letter at the key of that
// letter ("w" or "W" -> "KeyW"), a digit on the digit row, the space bar;
// any other key value is its own code ("ArrowLeft", "Escape").
std::string codeForKey(std::string_view key);


}  // namespace orvalith
