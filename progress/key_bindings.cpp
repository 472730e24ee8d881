/*
 * Classifies UI Events key codes and names them, both by checking the shape of the code text and
 * by a shared table of punctuation codes. actionOf looks a code up among the bound ones.
 */
#include "progress/key_bindings.h"

namespace orvalith {

namespace {

// The punctuation keys of the main block by code, with what they print on a
// US keyboard.
struct Punctuation {
  std::string_view code;
  std::string_view name;
};
constexpr Punctuation PUNCTUATION[] = {
    {"Minus", "-"},     {"Equal", "="},     {"BracketLeft", "["}, {"BracketRight", "]"}, {"Backslash", "\\"},
    {"Semicolon", ";"}, {"Quote", "'"},     {"Backquote", "`"},   {"Comma", ","},        {"Period", "."},
    {"Slash", "/"},     {"IntlBackslash", "<"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The index follows KeyAction's order, and the first match wins.
int KeyBindings::actionOf(std::string_view c) const {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
    if (codes[static_cast<std::size_t>(i)] == c) return i;
  }
  return -1;
}

bool bindableCode(std::string_view code) {
  // Exactly one upper-case letter must follow "Key": "KeyW" passes, while "Keyw" and "KeyWW" do
  // not.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return true;
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && isDigit(code[5])) return true;
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && isDigit(code[6])) return true;
  if (code == "Space") return true;
  for (const Punctuation& p : PUNCTUATION) {
    if (p.code == code) return true;
  }
  return false;
}

std::string keyNameFromCode(std::string_view code) {
  // Looser than bindableCode: any four-character code starting with "Key" gives its last
  // character, and an unmatched code such as "Space" comes back unchanged.
  if (code.size() == 4 && code.substr(0, 3) == "Key") return std::string(code.substr(3));
  if (code.size() == 6 && code.substr(0, 5) == "Digit") return std::string(code.substr(5));
  if (code.size() == 7 && code.substr(0, 6) == "Numpad") return "Num " + std::string(code.substr(6));
  for (const Punctuation& p : PUNCTUATION) {
    if (p.code == code) return std::string(p.name);
  }
  return std::string(code);
}

}  // namespace orvalith
