// The seam between a platform entry (the web page today) and the game's front
// end. The entry owns the platform objects and the one FrontEnd, turns the
// platform's events into the calls below, and does nothing else: every
// decision a player could notice is made behind this interface, in C++.
//
// All calls arrive on the page's one thread, one after another, never nested
// inside another call of this interface. Input that arrives between two frames
// is delivered here as it happens; the front end only stores it and reads it
// in its next frame().
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/audio_output.h"
#include "platform/canvas.h"
#include "platform/document.h"
#include "platform/environment.h"
#include "platform/file_exchange.h"
#include "platform/gamepads.h"
#include "platform/http_client.h"
#include "platform/storage.h"
#include "platform/timers.h"

namespace orvalith {

// The platform services, owned by the entry and alive for the life of the
// program (longer than the FrontEnd).
struct Platform {
  Graphics& graphics;
  Document& document;
  Storage& storage;
  Timers& timers;
  Environment& environment;
  AudioOutput& audio;
  Gamepads& gamepads;
  FileExchange& files;
  HttpClient& http;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Called once, right after the first resize(), before any other call.
  // Start-up painting and document writes happen here.
  virtual void start() = 0;

  // Called once per display refresh for the life of the page, starting after
  // start() has returned. nowMs is the refresh's time stamp on the same clock
  // as Timers::nowMs(). The front end calls Graphics::endFrame() when its
  // drawing for the frame is complete.
  virtual void frame(double nowMs) = 0;

  // Called once before start() and again on every window resize. innerW and
  // innerH are the window's inner size in CSS pixels; devicePixelRatio is the
  // screen's ratio as reported, 0 when the platform reports none.
  virtual void resize(double innerW, double innerH, double devicePixelRatio) = 0;

  // A key press anywhere in the window, repeats included (repeat is true for
  // the auto-repeat events of a held key). key is the key's value as the
  // platform reports it ("a", "A", "ArrowLeft", " ", "Escape"), unchanged;
  // code is its position on the keyboard ("KeyW" wherever the layout
  // prints "z" on it), "" when the platform gives none.
  // Returns true to suppress the key's default action (page scrolling).
  virtual bool keyDown(std::string_view key, std::string_view code, bool repeat) = 0;
  // A key release anywhere in the window, with the same key value and code.
  virtual void keyUp(std::string_view key, std::string_view code) = 0;
  // The window lost the focus (another window took it, or the page was
  // hidden): no key or pointer is held any longer.
  virtual void blur() = 0;

  // A pointer pressed on the world canvas, in client (CSS pixel) coordinates.
  // Returns true when the front end takes this pointer: the entry then
  // captures it to the canvas (ignoring a failure) and suppresses the press's
  // default action. Presses on the overlays never arrive here.
  virtual bool pointerDown(int id, double clientX, double clientY) = 0;
  // Moves of a pointer over the canvas or captured by it.
  virtual void pointerMove(int id, double clientX, double clientY) = 0;
  // A pointer released or cancelled.
  virtual void pointerUp(int id) = 0;

  // A click inside the overlay layer #ui that landed on, or inside, an element
  // carrying data-act: the nearest such element's data-act, its data-arg (""
  // when absent) and whether it carries the disabled attribute. Clicks that
  // find no such element do not arrive.
  virtual void uiClick(std::string_view act, std::string_view arg, bool disabled) = 0;
  // A click on the HUD's pause button #pause-btn.
  virtual void pauseButton() = 0;
  // The page became hidden (another tab, a minimised window) or is going
  // away (a reload, a closed tab); it may arrive twice for one hiding.
  virtual void visibilityHidden() = 0;
  // A pointer pressed anywhere on the page (the canvas, the overlays, the
  // HUD), delivered before any other handler sees the press and from inside
  // its own handler, so that work needing a user gesture (unlocking audio
  // output, entering fullscreen) is allowed.
  virtual void pointerPress() = 0;

  // A file the player opened (from FileExchange::pickFile or dropped on the
  // window): its whole contents, valid during the call only. Front ends that
  // take no files ignore them.
  virtual void fileOpened(std::span<const std::uint8_t> bytes) { (void)bytes; }
  // A file the player opened could not be read, or is longer than
  // MAX_OPENED_FILE.
  virtual void fileUnreadable() {}
  // Another window of the same origin (a second tab) changed the stored
  // text under key, or cleared storage (key ""). Delivered after the change,
  // between frames; this window's own writes never arrive here.
  virtual void storageChanged(std::string_view key) { (void)key; }
  // The page entered (on) or left fullscreen, whoever asked: the game, or
  // the player by the platform's own means (Escape in a browser).
  virtual void fullscreenChanged(bool on) = 0;
};

// A front end for pages that take no input (the benchmark's and the icon
// painter's): every input call is ignored and no key is suppressed.
class InputlessFrontEnd : public FrontEnd {
 public:
  bool keyDown(std::string_view, std::string_view, bool) override { return false; }
  void keyUp(std::string_view, std::string_view) override {}
  void blur() override {}
  bool pointerDown(int, double, double) override { return false; }
  void pointerMove(int, double, double) override {}
  void pointerUp(int) override {}
  void uiClick(std::string_view, std::string_view, bool) override {}
  void pauseButton() override {}
  void visibilityHidden() override {}
  void pointerPress() override {}
  void fullscreenChanged(bool) override {}
};

// Builds the game's front end on the given platform. Called once by the entry
// after the platform objects exist; defined by the app controller.
std::unique_ptr<FrontEnd> makeFrontEnd(Platform& platform);

}  // namespace orvalith
