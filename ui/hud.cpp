// In the web build every document write is a call out of WebAssembly, so a
// changed key rewrites only the fields whose part of the key changed: kills
// change almost every frame in a busy fight, the loadout rarely.
#include "ui/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/document.h"
#include "platform/environment.h"
#include "platform/timers.h"
#include "render/sprite_atlas.h"
#include "sim/run.h"
#include "ui/markup.h"

namespace orvalith {

namespace {

// The parts of a change key, in the order buildHudKey writes them; the
// loadout is everything after the gold.
enum class KeyPart { Level, Seconds, Kills, Gold, Loadout };

std::string_view keyPart(std::string_view key, KeyPart part) {
  std::size_t start = 0;
  for (int i = 0; i < static_cast<int>(part); ++i) {
    const std::size_t bar = key.find('|', start);
    if (bar == std::string_view::npos) return {};
    start = bar + 1;
  }
  if (part == KeyPart::Loadout) return key.substr(start);
  const std::size_t end = key.find('|', start);
  return key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Longer than any change key a run can produce, so the two key buffers never
// grow during a run.
constexpr std::size_t HUD_KEY_CAPACITY = 256;

}  // namespace

Hud::Hud(Document& doc, Environment& env, Timers& timers, const SpriteAtlas& atlas)
    : doc_(doc),
      env_(env),
      timers_(timers),
      atlas_(atlas),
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

void Hud::show(const Run& run) {
  doc_.toggleClass(hud_, "hidden", false);
  lastHud_.clear();
  xpWidth_.clear();
  setBoss(nullptr);
  update(run);
}

void Hud::hide() { doc_.toggleClass(hud_, "hidden", true); }

void Hud::writeWidth(ElementId el, std::string& last, double percent) {
  // Two decimals are finer than a pixel on any bar; trailing zeros go, so a
  // full bar reads "100%" and an empty one "0%".
  char buf[32];
  int len = std::snprintf(buf, sizeof buf, "%.2f", percent + 0.0);
  if (len <= 0 || len >= static_cast<int>(sizeof buf) - 1) return;
  if (std::string_view(buf, static_cast<std::size_t>(len)).find('.') != std::string_view::npos) {
    while (buf[len - 1] == '0') --len;
    if (buf[len - 1] == '.') --len;
  }
  if (len == 2 && buf[0] == '-' && buf[1] == '0') {  // -0.001 rounds to "-0"
    buf[0] = '0';
    len = 1;
  }
  buf[len++] = '%';
  const std::string_view width(buf, static_cast<std::size_t>(len));
  if (width == last) return;
  last.assign(width);  // within the capacity kept from earlier widths
  doc_.setStyle(el, "width", width);
}

void Hud::buildHudKey(const Run& run) {
  std::string& k = hudKey_;
  k.clear();
  appendPlain(k, run.level);
  k += '|';
  appendPlain(k, std::floor(run.t));
  k += '|';
  appendPlain(k, run.kills);
  k += '|';
  appendPlain(k, run.gold);
  k += '|';
  bool first = true;
  for (const auto& w : run.weapons) {
    if (!first) k += ',';
    first = false;
    k += WEAPONS[static_cast<int>(w.key)].id;
    appendPlain(k, w.value.lvl);
  }
  k += '|';
  first = true;
  for (const auto& p : run.passives) {
    if (!first) k += ',';
    first = false;
    k += TRINKETS[static_cast<int>(p.key)].id;
    k += ',';
    appendPlain(k, p.value);
  }
}

void Hud::update(const Run& run) {
  writeWidth(xpFill_, xpWidth_, std::min(100.0, run.xp / run.xpNext * 100));

  buildHudKey(run);
  if (hudKey_ == lastHud_) {
    bossBar(run);
    return;
  }
  const auto changed = [this](KeyPart part) { return keyPart(hudKey_, part) != keyPart(lastHud_, part); };
  const bool level = changed(KeyPart::Level);
  const bool seconds = changed(KeyPart::Seconds);
  const bool kills = changed(KeyPart::Kills);
  const bool gold = changed(KeyPart::Gold);
  const bool loadout = changed(KeyPart::Loadout);
  // Swapping keeps both buffers' capacity: the next key is built into the
  // old one.
  lastHud_.swap(hudKey_);

  if (level) {
    Html lvl;
    lvl.raw("Lv ").num(run.level);
    doc_.setText(lvl_, lvl.str());
  }
  if (seconds) {
    doc_.setText(timer_, run.t < 600 ? formatTime(600 - run.t) : std::string("BOSS"));
    doc_.toggleClass(timer_, "danger", run.t >= 570);
  }
  if (kills) doc_.setText(kills_, env_.formatCount(run.kills));
  if (gold) doc_.setText(gold_, env_.formatCount(run.gold));
  if (loadout) writeLoadout(run);

  bossBar(run);
}

void Hud::writeLoadout(const Run& run) {
  Html slots;
  for (const auto& w : run.weapons) {
    slots.raw("<span class=\"slot\">")
        .raw(iconImg(atlas_, WEAPONS[static_cast<int>(w.key)].icon))
        .raw("<b>")
        .num(w.value.lvl)
        .raw("</b></span>");
  }
  for (const auto& p : run.passives) {
    slots.raw("<span class=\"slot p\">")
        .raw(iconImg(atlas_, TRINKETS[static_cast<int>(p.key)].icon))
        .raw("<b>")
        .num(p.value)
        .raw("</b></span>");
  }
  doc_.setHtml(loadout_, slots.str());
}

void Hud::bossBar(const Run& run) {
  if (run.bossRef < 0 || run.bossRef >= static_cast<int>(run.enemies.size())) return;
  const Enemy& boss = run.enemies[static_cast<std::size_t>(run.bossRef)];
  if (!boss.alive) return;  // the fill keeps its last width
  writeWidth(bossFill_, bossWidth_, std::max(0.0, boss.hp / boss.maxHp * 100));
}

void Hud::setBoss(const char* name) {
  const bool none = name == nullptr || *name == '\0';
  doc_.toggleClass(boss_, "hidden", none);
  if (none) return;
  doc_.setText(bossName_, name);
  bossWidth_ = "100%";
  doc_.setStyle(bossFill_, "width", bossWidth_);
}

void Hud::toast(std::string_view text, const char* icon) {
  Html h;
  if (icon != nullptr && *icon != '\0') h.raw(iconImg(atlas_, icon));
  h.raw("<span>").text(text).raw("</span>");
  while (doc_.childCount(toasts_) >= 3) doc_.removeFirstChild(toasts_);
  const ElementId el = doc_.appendElement(toasts_, "div", "toast", h.str());
  // Neither timer is ever cancelled. A toast pushed out early still holds its
  // handle (acting on it changes nothing) until the second timer releases it.
  Document* doc = &doc_;
  timers_.after(2600, [doc, el] { doc->toggleClass(el, "out", true); });
  timers_.after(3100, [doc, el] { doc->remove(el); });
}

}  // namespace orvalith
