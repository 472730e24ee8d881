// The heads-up display over a run and the toast stack. updateHud runs every
// displayed frame, so its unchanged path only compares one text and writes
// the two bar widths, without touching the heap.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/document.h"
#include "platform/environment.h"
#include "platform/timers.h"
#include "render/sprite_atlas.h"
#include "sim/run.h"
#include "ui/markup.h"
#include "ui/screens.h"

namespace orvalith {

namespace {

// Appends a number without allocating (the buffer has its capacity): whole
// values as integers, anything else in full precision. Gold and seconds are
// whole in practice; the key only has to change when they do.
void appendKeyNumber(std::string& out, double n) {
  char buf[32];
  if (std::floor(n) == n && std::fabs(n) < 9007199254740992.0) {
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
    out.append(buf, r.ptr);
    return;
  }
  const int len = std::snprintf(buf, sizeof buf, "%.17g", n);
  if (len > 0) out.append(buf, static_cast<std::size_t>(std::min<int>(len, sizeof buf - 1)));
}

}  // namespace

void Screens::showHud(const Run& run) {
  close();
  inRun_ = true;
  clearOptions();
  doc_.toggleClass(hud_, "hidden", false);
  lastHud_.clear();
  setBoss(nullptr);
  updateHud(run);
}

void Screens::writeWidth(ElementId el, double percent) {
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
  doc_.setStyle(el, "width", std::string_view(buf, static_cast<std::size_t>(len)));
}

void Screens::buildHudKey(const Run& run) {
  std::string& k = hudKey_;
  k.clear();
  appendKeyNumber(k, run.level);
  k += '|';
  appendKeyNumber(k, std::floor(run.t));
  k += '|';
  appendKeyNumber(k, run.kills);
  k += '|';
  appendKeyNumber(k, run.gold);
  k += '|';
  bool first = true;
  for (const auto& w : run.weapons) {
    if (!first) k += ',';
    first = false;
    k += WEAPONS[static_cast<int>(w.key)].id;
    appendKeyNumber(k, w.value.lvl);
  }
  k += '|';
  first = true;
  for (const auto& p : run.passives) {
    if (!first) k += ',';
    first = false;
    k += TRINKETS[static_cast<int>(p.key)].id;
    k += ',';
    appendKeyNumber(k, p.value);
  }
}

void Screens::updateHud(const Run& run) {
  writeWidth(xpFill_, std::min(100.0, run.xp / run.xpNext * 100));

  buildHudKey(run);
  if (hudKey_ == lastHud_) {
    bossBar(run);
    return;
  }
  // Swapping keeps both buffers' capacity: the next key is built into the
  // old one.
  lastHud_.swap(hudKey_);

  Html lvl;
  lvl.raw("Lv ").num(run.level);
  doc_.setText(lvl_, lvl.str());

  doc_.setText(timer_, run.t < 600 ? formatTime(600 - run.t) : std::string("BOSS"));
  doc_.toggleClass(timer_, "danger", run.t >= 570);

  doc_.setText(kills_, env_.formatCount(run.kills));
  doc_.setText(gold_, env_.formatCount(run.gold));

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

  bossBar(run);
}

void Screens::bossBar(const Run& run) {
  if (run.bossRef < 0 || run.bossRef >= static_cast<int>(run.enemies.size())) return;
  const Enemy& boss = run.enemies[static_cast<std::size_t>(run.bossRef)];
  if (!boss.alive) return;  // the fill keeps its last width
  writeWidth(bossFill_, std::max(0.0, boss.hp / boss.maxHp * 100));
}

void Screens::setBoss(const char* name) {
  const bool none = name == nullptr || *name == '\0';
  doc_.toggleClass(boss_, "hidden", none);
  if (none) return;
  doc_.setText(bossName_, name);
  doc_.setStyle(bossFill_, "width", "100%");
}

void Screens::toast(std::string_view text, const char* icon) {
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
