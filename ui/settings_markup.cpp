/*
 * Holds the settings screen's markup and the small rules behind it. fewerFlashes prefers the
 * player's own setting, when one is stored, over the system's reduced-motion wish. steppedVolume
 * turns a "volume" action's argument into a new level, which volumeRow then draws as a slider.
 * shownKeyName picks each key's label, and controlsPart lists the rebinding rows with those
 * labels.
 */
#include "ui/settings_markup.h"

#include <algorithm>
#include <cmath>

#include "platform/environment.h"
#include "progress/save_record.h"
#include "ui/markup.h"

namespace orvalith {

bool fewerFlashes(const SaveRecord& save, Environment& env) {
  return save.fewerFlashes ? *save.fewerFlashes : env.reducedMotion();
}

// For example, 45 with "+" gives 55, which rounds to 60. "37" gives 40, "250" gives 100, and "-"
// at 0 gives 0. "abc", or more than three digits, leaves the volume unchanged.
double steppedVolume(double volume, std::string_view arg) {
  double next = volume;
  if (arg == "+") {
    next = volume + 10;
  } else if (arg == "-") {
    next = volume - 10;
  } else {
    // The marks' values: whole numbers of at most three digits.
    if (arg.empty() || arg.size() > 3) return volume;
    next = 0;
    for (const char c : arg) {
      if (c < '0' || c > '9') return volume;
      next = 10 * next + (c - '0');
    }
  }
  // Rounds to the nearest multiple of 10, with halves going up, then clamps to the 0 to 100 range.
  return std::clamp(10 * std::floor(next / 10 + 0.5), 0.0, 100.0);
}

std::string volumeRow(std::string_view id, std::string_view label, double volume) {
  Html h;
  h.raw("<div class=\"volume\"><span id=\"vol-").text(id).raw("\">").text(label).raw("</span>");
  h.raw("<button class=\"slider\" data-act=\"volume\" data-arg=\"").text(id);
  h.raw("\" role=\"slider\" aria-labelledby=\"vol-").text(id);
  h.raw("\" aria-valuemin=\"0\" aria-valuemax=\"100\" aria-valuenow=\"").num(volume);
  h.raw("\" aria-valuetext=\"").num(volume).raw(" %\">");
  // The mark at 0 is never lit; at volume 30 the marks at 10, 20 and 30 are lit. Each mark's
  // data-arg is "id:step".
  for (int step = 0; step <= 100; step += 10) {
    h.raw(step > 0 && step <= volume ? "<i class=\"on\"" : "<i")
        .raw(" data-drag=\"volume\" data-arg=\"")
        .text(id)
        .raw(":")
        .num(step)
        .raw("\"></i>");
  }
  h.raw("</button><b>").num(volume).raw(" %</b></div>");
  return h.take();
}

std::string shownKeyName(std::string_view code, Environment& env, std::string_view learned) {
  std::string name = env.keyName(code);
  // A blank or single-space name counts as unknown and falls through to the next source.
  if (name.empty() || name == " ") name = learned.empty() || learned == " " ? "" : std::string(learned);
  if (name.empty()) name = keyNameFromCode(code);
  // Capitalizes only a single lowercase ASCII letter; any longer name keeps its case.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::string controlsPart(const ControlsShown& shown) {
  Html h;
  h.raw("<h3 class=\"part\">Controls</h3><p class=\"sub hint\">The arrow keys also move; Escape also pauses.</p>");
  h.raw("<div class=\"list keys\">");
  for (std::size_t i = 0; i < KEY_ACTIONS.size(); ++i) {
    // A listening value of -1 matches no row, so every row shows its key.
    const bool listening = shown.listening == static_cast<int>(i);
    h.raw(listening ? "<button class=\"key-row listening\"" : "<button class=\"key-row\"")
        .raw(" data-act=\"rebind\" data-arg=\"")
        .raw(KEY_ACTIONS[i].id)
        .raw("\"><span>")
        .text(KEY_ACTIONS[i].label)
        .raw("</span><kbd>");
    if (listening) {
      h.raw("Press a key");
    } else {
      h.text(shown.names[i]);
    }
    h.raw("</kbd></button>");
  }
  h.raw("</div>");
  if (!shown.note.empty()) h.raw("<p class=\"sub key-note\" role=\"status\">").text(shown.note).raw("</p>");
  h.raw("<button class=\"btn ghost small\" data-act=\"keys-reset\">Reset controls</button>");
  return h.take();
}

}  // namespace orvalith
