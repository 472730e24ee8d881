// A stand-in front end for the browser tests: it exercises every platform
// service through the same entry the game uses and shows what it saw in the
// page, where the tests read it. It holds no game rule.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/front_end.h"
#include "tests/e2e/probe/probe_scene.h"

namespace orvalith {
namespace {

// Storage key for the visit count; startStorage reads it and writes it back one higher on each
// start.
constexpr const char* VISITS_KEY = "orvalith.probe.visits";

// Put into #ui by start. Each probe-* paragraph receives one step's report. The echo button, the
// disabled echo div and the bare and hide buttons are there to be clicked, and uiClick notes the
// act, arg and disabled flag it receives.
constexpr const char* MARKUP =
    "<div class=\"probe\">"
    "<p id=\"probe-status\"></p>"
    "<p id=\"probe-storage\"></p>"
    "<p id=\"probe-env\"></p>"
    "<p id=\"probe-timers\"></p>"
    "<p id=\"probe-document\"></p>"
    "<p id=\"probe-frames\"></p>"
    "<p id=\"probe-log\"></p>"
    "<p id=\"probe-plain\"></p>"
    "<div id=\"probe-scene-holder\"></div>"
    "<button data-act=\"echo\" data-arg=\"x\"><span id=\"probe-inner\">Echo</span></button>"
    "<div data-act=\"echo\" data-arg=\"off\" disabled id=\"probe-disabled\">Off</div>"
    "<button data-act=\"bare\" id=\"probe-bare\">Bare</button>"
    "<button data-act=\"hide\" id=\"probe-hide\">Hide</button>"
    "</div>";

// %g keeps whole numbers short, so 3 prints as "3" and 42.5 as "42.5". From a million on it
// switches to exponent form: 1234567 gives "1.23457e+06". Any %g of a double fits in 32 bytes, and
// n is the length written.
std::string number(double v) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%g", v);
  return {text, static_cast<std::size_t>(n)};
}

class ProbeFrontEnd final : public FrontEnd {
 public:
  explicit ProbeFrontEnd(Platform& p) : p_(p) {}

  // ui_ must be set and the markup in place before the start steps, since each step writes into an
  // element of the markup. note also shows the log only once ui_ is set. An empty class name shows
  // #ui, and a hide click sets it to hidden.
  void start() override {
    Document& d = p_.document;
    ui_ = d.byId("ui");
    d.setClassName(ui_, "");
    d.setHtml(ui_, MARKUP);
    d.setText(d.byId("probe-status"), "started");
    startStorage();
    startEnvironment();
    startTimers();
    startDocument();

    // The scene is painted once; its image is shown here as a data URL and drawn again into every
    // frame.
    scene_ = probe::paintScene(p_.graphics);
    const std::string url = p_.graphics.toDataUrl(scene_);
    d.setHtml(d.byId("probe-scene-holder"), "<img id=\"probe-scene\" alt=\"\" src=\"" + url + "\">");
    // Shows events noted before the markup existed, such as the first resize.
    d.setText(d.byId("probe-log"), log_);
  }

  // Resets the transform, fills the whole display at the size from the last resize, then ends the
  // frame.
  void frame(double nowMs) override {
    ++frames_;
    Graphics& g = p_.graphics;
    Canvas2D& c = g.context(DISPLAY);
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.setFillColor("#2a6f4e");
    c.fillRect(0, 0, pixelW_, pixelH_);
    // A gradient per frame, as the renderer makes them.
    const GradientId strip = g.createLinearGradient(0, 0, 100, 0);
    g.addColorStop(strip, 0, "#000000");
    g.addColorStop(strip, 1, "#ffffff");
    c.setFillGradient(strip);
    c.fillRect(0, 200, 100, 10);
    c.drawImage(scene_, 10, 10, probe::SCENE_W, probe::SCENE_H);
    g.endFrame();
    // Reports on frames 1, 11, 21 and so on, not on every frame.
    if (frames_ % 10 == 1) {
      p_.document.setText(p_.document.byId("probe-frames"),
                          "frames:" + number(frames_) + " now:" + (nowMs > 0 ? "ok" : "bad"));
    }
  }

  void resize(double innerW, double innerH, double dpr) override {
    // A non-positive ratio counts as 1. Sizes round to the nearest pixel: 333.3 wide at 1.5 gives
    // 499.95 + 0.5, floored to 500.
    const double ratio = dpr > 0 ? dpr : 1;
    pixelW_ = static_cast<int>(std::floor(innerW * ratio + 0.5));
    pixelH_ = static_cast<int>(std::floor(innerH * ratio + 0.5));
    p_.graphics.resizeDisplay(pixelW_, pixelH_);
    note("resize:" + number(innerW) + "x" + number(innerH) + "@" + number(dpr));
  }

  bool keyDown(std::string_view key, std::string_view code, bool repeat) override {
    note("down:" + std::string(key) + "@" + std::string(code) + (repeat ? "(repeat)" : ""));
    // Returns true only for keys whose name starts with Arrow and for the space key; every key is
    // noted either way.
    return key.starts_with("Arrow") || key == " ";
  }
  void keyUp(std::string_view key, std::string_view code) override {
    note("up:" + std::string(key) + "@" + std::string(code));
  }
  void blur() override { note("blur"); }

  bool pointerDown(int id, double x, double y) override {
    note("pd:" + number(id) + "@" + number(x) + "," + number(y));
    // Every pointer press is noted and answered true.
    return true;
  }
  void pointerMove(int id, double x, double y) override {
    note("pm:" + number(id) + "@" + number(x) + "," + number(y));
  }
  void pointerUp(int id) override { note("pu:" + number(id)); }

  void uiClick(std::string_view act, std::string_view arg, bool disabled) override {
    note("click:" + std::string(act) + "/" + std::string(arg) + "/" + (disabled ? "1" : "0"));
    // Only hide does more than the note: it hides the whole of #ui through its class.
    if (act == "hide") p_.document.setClassName(ui_, "hidden");
  }
  void pauseButton() override { note("pause"); }
  void visibilityHidden() override { note("hidden"); }
  void pointerPress() override { note("press"); }
  void fullscreenChanged(bool on) override { note(on ? "fullscreen:on" : "fullscreen:off"); }

 private:
  // Appends to the event log shown in #probe-log. Events that arrive before
  // the markup exists (the first resize) are kept and shown with the next.
  void note(const std::string& event) {
    // Events are joined with | into one line.
    log_ += log_.empty() ? event : "|" + event;
    if (ui_ != NO_ELEMENT) p_.document.setText(p_.document.byId("probe-log"), log_);
  }

  void startStorage() {
    auto stored = p_.storage.read(VISITS_KEY);
    // A missing value means a first visit, and a stored value that is not a number counts as 0.
    // The page then shows the old count and whether the write was accepted, e.g. visits:3 when 3
    // was stored and 4 is written.
    const int visits = stored ? std::atoi(stored->c_str()) : 0;
    const bool wrote = p_.storage.write(VISITS_KEY, number(visits + 1));
    p_.document.setText(p_.document.byId("probe-storage"),
                        "visits:" + (stored ? number(visits) : std::string("none")) +
                            " write:" + (wrote ? "ok" : "refused"));
  }

  void startEnvironment() {
    Environment& e = p_.environment;
    const double r = e.random();
    // Formats a plain count and a huge one, reports whether the pointer is coarse, and checks that
    // random lies in [0, 1).
    p_.document.setText(p_.document.byId("probe-env"),
                        "count:" + e.formatCount(1234567) + " long:" + e.formatCount(1e308) +
                            " coarse:" + (e.coarsePointer() ? "1" : "0") + " random:" + (r >= 0 && r < 1 ? "ok" : "bad"));
  }

  void startTimers() {
    Timers& t = p_.timers;
    const double started = t.nowMs();
    // Allows 5 ms of slack: the one-shot timer counts as late enough once at least 25 of its 30 ms
    // have passed.
    t.after(30, [this, started] {
      timerNotes_ += " after:" + std::string(p_.timers.nowMs() >= started + 25 ? "late-enough" : "early");
      showTimers();
    });
    // The repeating timer cancels itself on its third tick, so ticks should stay at 3.
    everyId_ = t.every(15, [this] {
      ++ticks_;
      if (ticks_ == 3) p_.timers.cancel(everyId_);
      showTimers();
    });
  }

  void showTimers() {
    p_.document.setText(p_.document.byId("probe-timers"), "ticks:" + number(ticks_) + timerNotes_);
  }

  void startDocument() {
    Document& d = p_.document;
    std::string report;
    // Three toasts are appended, then the first and the last are removed. The report should read
    // children:3>2>1, leaving the middle toast.
    const ElementId toasts = d.byId("toasts");
    d.appendElement(toasts, "div", "toast", "t1");
    d.appendElement(toasts, "div", "toast", "<b>t2</b>");
    const ElementId third = d.appendElement(toasts, "div", "toast last", "t3");
    report += "children:" + number(d.childCount(toasts));
    d.removeFirstChild(toasts);
    report += ">" + number(d.childCount(toasts));
    d.remove(third);
    report += ">" + number(d.childCount(toasts));

    d.setStyle(d.byId("xp-fill"), "width", "42.5%");
    d.toggleClass(d.byId("hud"), "hidden", false);
    d.toggleClass(d.byId("timer"), "danger", true);
    d.setText(d.byId("timer"), "0:59");
    d.setText(d.byId("probe-plain"), "<i>not markup</i>");

    // Lookups that should find nothing are printed as numbers. same checks that a second byId on
    // #ui gives the element start stored.
    const ElementId echo = d.findAction(ui_, "echo");
    d.toggleClass(echo, "found", true);
    report += " missing:" + number(d.findAction(ui_, "missing"));
    report += " nope:" + number(d.byId("nope"));
    report += " same:" + std::string(d.byId("ui") == ui_ ? "yes" : "no");
    d.setText(d.byId("probe-document"), report);
  }

  Platform& p_;
  // NO_ELEMENT until start runs; note relies on this to hold the log back.
  ElementId ui_ = NO_ELEMENT;
  // DISPLAY until start paints the scene.
  ImageId scene_ = DISPLAY;
  int pixelW_ = 0, pixelH_ = 0;
  int frames_ = 0;
  int ticks_ = 0;
  int everyId_ = 0;
  std::string timerNotes_;
  std::string log_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeFrontEnd(Platform& platform) { return std::make_unique<ProbeFrontEnd>(platform); }

}  // namespace orvalith
