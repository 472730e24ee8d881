// The one focus of the screen or dialog on show: which of its actions the
// keyboard or a gamepad would press. The actions are read from the screen's
// own markup (every element carrying data-act, in document order), so any
// button a screen writes can be reached, and nothing is listed twice.
//
// Who calls: the overlay layer, each time it writes or closes a screen; the
// Screens dispatcher, for the keys and pad buttons that move and press the
// focus and for clicks (the focus follows the pointer). Page thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document.h"

namespace orvalith {

// What a key or a pad button asks of the screen on show. Next and Previous
// (Tab, Shift+Tab) and the four directions move the focus; Activate presses
// the focused action as a click would; Back does what the screen's own back
// action does.
enum class Nav { Next, Previous, Up, Down, Left, Right, Activate, Back };

// The navigation a key value asks for, if any: Tab (Previous with Shift),
// the arrow keys, Enter and the space bar, Escape.
std::optional<Nav> navForKey(std::string_view key, bool shift);

// One element carrying data-act, as a click would report it.
struct ScreenAction {
  std::string act;
  std::string arg;  // "" when the element carries no data-arg
  bool disabled = false;
  // A text field (an input element): the player types into it, a click
  // only focuses it, and pressing it (Enter, a pad's Activate) does its
  // action.
  bool field = false;
};

// The data-act elements of markup, in document order, with their data-arg
// (entities decoded), whether they carry the disabled attribute and whether
// they are text fields. Only attributes inside tags count; text never does.
std::vector<ScreenAction> readActions(std::string_view markup);

class Focus {
 public:
  // The class that shows the focused action; the style sheet draws it (the
  // gold ring). It is shown only while the keys or a pad are in use: a
  // pointer player sees no ring, and no first action that looks chosen.
  static constexpr std::string_view FOCUS_CLASS = "focus";

  // doc must outlive the focus; root is the overlay layer.
  Focus(Document& doc, ElementId root) : doc_(doc), root_(root) {}

  // The layer got new markup. A screen that opens starts at its first
  // action that is no link (LINK_ACTION). A redraw of the screen on show
  // (the same action names in the same order: a Forge purchase, a toggle, a
  // hero selected) keeps the focused action (same data-act and data-arg),
  // or else its place (the hero just selected gave its button's place to
  // another). A screen that was left for another and is shown again (the
  // main menu after the Forge, the pause dialog after its settings) starts
  // at the action that was focused when it was left: the one that opened
  // the other. After restart() every screen counts as opening anew.
  void shown(std::string_view markup);
  // The layer was closed: no actions, nothing focused.
  void closed();
  // The next screen written starts at its first action, whatever it holds.
  void restart() { fresh_ = true; }

  // The data-act of the page's links (the maker's site, privacy, terms):
  // they take the focus like any action, and the browser follows them.
  static constexpr std::string_view LINK_ACTION = "link";

  // Next and Previous (Tab, Shift+Tab) move the focus one action on or back
  // in reading order, wrapping at the ends. Up, Down, Left and Right move it
  // to the nearest action that way on the screen as laid out
  // (actionInDirection); where the document lays nothing out, or the focused
  // action is not laid out, they follow reading order too (Down and Right
  // on, Up and Left back). Disabled actions are focused like the others, so
  // the player can read what they would cost. Returns false when there is
  // no action to move between.
  bool move(Nav nav);
  // A click on an action: the focus follows it, so keys carry on from there.
  void follow(std::string_view act, std::string_view arg);
  // A key or pad button is navigating: from now until the next pointer
  // press the ring shows and the focused element also takes the document's
  // input focus. Returns true when this shows the ring where it was hidden
  // (the first key after pointer use), so the key only reveals the focus.
  bool keysInUse();
  // A pointer was pressed anywhere: the ring hides until the next key.
  void pointerInUse();
  // Whether keys or a pad are what the player uses now (since the last
  // pointer press).
  bool keyboardInUse() const { return keyboard_; }

  // Whether a screen or dialog is on show (from shown() until closed()).
  bool showing() const { return showing_; }
  // The focused action, or nullptr when the screen has none.
  const ScreenAction* focused() const;
  // The first action with this name on show, or nullptr.
  const ScreenAction* find(std::string_view act) const;
  int index() const { return index_; }

 private:
  int indexOf(std::string_view act, std::string_view arg) const;
  void mark(bool takeFocus);

  // The screen's layout, read for a direction: one box per action.
  int inDirection(Nav nav);

  // A screen left for another, and its action focused then.
  struct Left {
    std::vector<ScreenAction> actions;
    ScreenAction focused;
  };
  static constexpr std::size_t MAX_LEFT = 4;

  Document& doc_;
  ElementId root_;
  std::vector<ScreenAction> actions_;
  std::vector<Left> left_;  // the screens left, most recent last
  std::vector<LayoutBox> boxes_;
  int index_ = -1;  // into actions_; -1 when there is none
  bool showing_ = false;
  bool fresh_ = true;
  // Set once a key or pad navigates, cleared by a pointer press: only then is
  // the ring drawn and does the focused element take the document's input
  // focus (and get scrolled into view). A pointer player needs neither, and
  // the first screen at start-up is not laid out ahead of its first frame.
  bool keyboard_ = false;
};

}  // namespace orvalith
