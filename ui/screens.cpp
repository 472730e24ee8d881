#include "ui/screens.h"

#include <charconv>

#include "audio/synth.h"
#include "platform/environment.h"
#include "progress/save_record.h"
#include "ui/markup.h"
#include "ui/screen_actions.h"

namespace orvalith {

namespace {

// Longer than any change key a run can produce, so the two key buffers never
// grow during a run.
constexpr std::size_t HUD_KEY_CAPACITY = 256;

}  // namespace

Screens::Screens(SaveRecord& save, ScreenActions& act, Document& doc, Synth& synth, Environment& env,
                 Timers& timers, const SpriteAtlas& atlas, const UtcClock& clock)
    : save_(save),
      act_(act),
      doc_(doc),
      synth_(synth),
      env_(env),
      timers_(timers),
      atlas_(atlas),
      clock_(clock),
      root_(doc.byId("ui")),
      hud_(doc.byId("hud")),
      xpFill_(doc.byId("xp-fill")),
      lvl_(doc.byId("lvl")),
      loadout_(doc.byId("loadout")),
      timer_(doc.byId("timer")),
      kills_(doc.byId("kills")),
      gold_(doc.byId("gold")),
      boss_(doc.byId("boss")),
      bossName_(doc.byId("boss-name")),
      bossFill_(doc.byId("boss-fill")),
      toasts_(doc.byId("toasts")) {
  lastHud_.reserve(HUD_KEY_CAPACITY);
  hudKey_.reserve(HUD_KEY_CAPACITY);
}

void Screens::uiClick(std::string_view act, std::string_view arg, bool disabled) {
  if (disabled) return;
  synth_.unlock();
  handle(act, arg);
}

bool Screens::keyDown(std::string_view key) {
  if (currentOptions_.count == 0 || key.size() != 1 || key[0] < '1' || key[0] > '3') return false;
  const int index = key[0] - '1';
  if (index >= currentOptions_.count) return false;
  const char arg[2] = {static_cast<char>('0' + index), '\0'};
  handle("choose", std::string_view(arg, 1));
  return true;
}

void Screens::handle(std::string_view action, std::string_view arg) {
  synth_.play(Sfx::Ui, 0);
  if (action == "play") {
    act_.start(false);
  } else if (action == "daily") {
    act_.start(true);
  } else if (action == "menu") {
    act_.menu();
  } else if (action == "forge") {
    showForge();
  } else if (action == "heroes") {
    showHeroes();
  } else if (action == "shop") {
    showShop();
  } else if (action == "settings") {
    showSettings(false);
  } else if (action == "how") {
    showHow();
  } else if (action == "buy") {
    buy(arg);
  } else if (action == "hero") {
    pickHero(arg);
  } else if (action == "toggle") {
    toggle(arg);
  } else if (action == "reset") {
    reset();
  } else if (action == "choose") {
    choose(arg);
  } else if (action == "resume") {
    close();
    act_.resume();
  } else if (action == "pause-settings") {
    showSettings(true);
  } else if (action == "back-pause") {
    showPause();
  } else if (action == "quit") {
    close();
    act_.quit();
  }
}

void Screens::set(std::string_view markup, std::string_view overlayClass) {
  doc_.setClassName(root_, overlayClass);
  doc_.setHtml(root_, markup);
  doc_.scrollToTop(root_);
}

void Screens::close() {
  doc_.setClassName(root_, "hidden");
  doc_.setHtml(root_, "");
}

void Screens::setOptions(const OfferList& offers) {
  currentOptions_ = offers;
  ++optionsSerial_;
}

void Screens::clearOptions() {
  currentOptions_.count = 0;
  ++optionsSerial_;
}

void Screens::choose(std::string_view arg) {
  if (currentOptions_.count == 0) return;
  int index = -1;
  const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), index);
  // Only our own option buttons and number keys send "choose"; anything that
  // names no offer on show is ignored rather than handed to the run.
  if (r.ec != std::errc() || r.ptr != arg.data() + arg.size() || index < 0 || index >= currentOptions_.count) return;
  const unsigned shown = optionsSerial_;
  // With levels still pending, the run raises the next list from inside this
  // call, and showLevelUp replaces the dialog: it must stay open then.
  act_.choose(index);
  if (optionsSerial_ == shown) {
    clearOptions();
    close();
  }
}

std::string Screens::grouped(double n) { return env_.formatCount(n); }

std::string Screens::goldPill() { return orvalith::goldPill(atlas_, grouped(save_.gold)); }

std::string Screens::topbar() {
  Html h;
  h.raw("<div class=\"topbar\"><button class=\"btn ghost small\" data-act=\"menu\">\u2190 Back</button>")
      .raw(goldPill())
      .raw("</div>");
  return h.take();
}

}  // namespace orvalith
