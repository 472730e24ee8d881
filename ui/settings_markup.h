// The parts of the settings screen beyond its switches: the two volumes, and
// the Controls part that rebinds the movement keys and pause. Markup only;
// ui/menus.cpp owns the screen and the rules that change the record.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "progress/key_bindings.h"

namespace orvalith {

class Environment;
struct SaveRecord;

// Whether hit flashes are left out: the player's "Fewer flashes", else what
// the system asks for (reduced motion).
bool fewerFlashes(const SaveRecord& save, Environment& env);

// The volume after a step of the "volume" action: arg "+" or "-" moves it by
// 10, a number sets it (to the nearest step); both within 0 to 100.
// Anything else leaves it.
double steppedVolume(double volume, std::string_view arg);

// A volume's row: its label, a slider (data-act "volume", data-arg id; the
// arrows and a pad's stick step it) whose eleven marks set it when pressed
// or dragged over (data-drag), and the value in percent.
std::string volumeRow(std::string_view id, std::string_view label, double volume);

// What the Controls part shows.
struct ControlsShown {
  std::array<std::string, KEY_ACTION_COUNT> names;  // each action's key, as the player's layout names it
  int listening = -1;                               // the action waiting for its new key, or -1
  std::string note;                                 // why the last key pressed was refused, or ""
};

// The name shown for the key at code: the layout's name when the platform
// tells it, else the key value it was bound with (learned, "" when not
// known), else a name from the code; a single letter in capitals.
std::string shownKeyName(std::string_view code, Environment& env, std::string_view learned);

// "Controls": one row per action with its key (data-act "rebind", data-arg
// the action's id), "Press a key" on the row waiting for one, the note,
// and "Reset controls".
std::string controlsPart(const ControlsShown& shown);

}  // namespace orvalith
