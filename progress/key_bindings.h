// Which key does what in a run: the four movement directions and pause,
// each bound to one key by its position on the keyboard (a UI Events
// `code` such as "KeyW"), so the same block of keys moves the hero on
// QWERTY, AZERTY, QWERTZ and Dvorak layouts. The arrow keys always move and
// Escape always pauses; they cannot be bound. Kept inside the save
// record's settings as "keys".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvalith {

enum class KeyAction { Up, Left, Down, Right, Pause };
inline constexpr int KEY_ACTION_COUNT = 5;

struct KeyActionRow {
  const char* id;     // the member's name in the stored "keys" object
  const char* label;  // as the Controls part of the settings names it
  const char* code;   // the default key
};

inline constexpr std::array<KeyActionRow, KEY_ACTION_COUNT> KEY_ACTIONS{{
    {"up", "Move up", "KeyW"},
    {"left", "Move left", "KeyA"},
    {"down", "Move down", "KeyS"},
    {"right", "Move right", "KeyD"},
    {"pause", "Pause", "KeyP"},
}};

struct KeyBindings {
  // By KeyAction; each a code that bindableCode takes, no two alike.
  std::array<std::string, KEY_ACTION_COUNT> codes{"KeyW", "KeyA", "KeyS", "KeyD", "KeyP"};

  const std::string& code(KeyAction a) const { return codes[static_cast<std::size_t>(a)]; }
  // The action bound to code, or -1.
  int actionOf(std::string_view code) const;
  bool operator==(const KeyBindings&) const = default;
};

// Whether a key may be bound: letters, digits (of the row and the numeric
// pad), the space bar and the punctuation keys of the main block, by code.
// Keys the interface keeps for itself (the arrows, Escape, Tab, Enter, F11)
// and keys whose code is unknown here are not.
bool bindableCode(std::string_view code);

// A name for a key when the platform gives none for the player's layout:
// "KeyW" -> "W", "Digit4" -> "4", "Numpad4" -> "Num 4", "Space" -> "Space",
// "Semicolon" -> ";" (its place on a US keyboard).
std::string keyNameFromCode(std::string_view code);

}  // namespace orvalith
