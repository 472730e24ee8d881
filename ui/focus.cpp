#include "ui/focus.h"

#include <algorithm>
#include <iterator>

#include "ui/nearest_action.h"

namespace orvalith {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }

// The attribute value as the page reads it: our markup escapes & < > and the
// double quote (escapeHtml); a browser would also read &#39;.
std::string decodeEntities(std::string_view v) {
  static constexpr std::pair<std::string_view, char> ENTITIES[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < v.size();) {
    bool decoded = false;
    if (v[i] == '&') {
      for (const auto& [entity, c] : ENTITIES) {
        if (v.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) out += v[i++];
  }
  return out;
}

// Reads the attributes of the start tag whose name ends at i, up to its '>'.
// Fills action when the tag carries data-act; returns the position after the
// tag.
std::size_t readTag(std::string_view m, std::size_t i, std::optional<ScreenAction>& action) {
  ScreenAction a;
  bool hasAct = false;
  while (i < m.size() && m[i] != '>') {
    if (isSpace(m[i]) || m[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t nameStart = i;
    while (i < m.size() && !isSpace(m[i]) && m[i] != '=' && m[i] != '>' && m[i] != '/') ++i;
    const std::string_view name = m.substr(nameStart, i - nameStart);
    std::string_view value;
    if (i < m.size() && m[i] == '=') {
      ++i;
      const char quote = i < m.size() && (m[i] == '"' || m[i] == '\'') ? m[i] : '\0';
      if (quote != '\0') ++i;
      const std::size_t valueStart = i;
      while (i < m.size() && (quote != '\0' ? m[i] != quote : !isSpace(m[i]) && m[i] != '>')) ++i;
      value = m.substr(valueStart, i - valueStart);
      if (quote != '\0' && i < m.size()) ++i;
    }
    if (name == "data-act") {
      hasAct = true;
      a.act = decodeEntities(value);
    } else if (name == "data-arg") {
      a.arg = decodeEntities(value);
    } else if (name == "disabled") {
      a.disabled = true;
    }
  }
  if (hasAct) action = std::move(a);
  return i < m.size() ? i + 1 : i;
}

// Whether two screens' actions carry the same names in the same order: then
// the second is the first redrawn (a purchase, a toggle, a hero selected),
// not another screen that happens to share an action with it.
bool sameNames(const std::vector<ScreenAction>& a, const std::vector<ScreenAction>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].act != b[i].act) return false;
  }
  return true;
}

// The position in actions of the action with was's name and argument, or
// otherwise.
int sameAction(const std::vector<ScreenAction>& actions, const ScreenAction& was, int otherwise) {
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (actions[i].act == was.act && actions[i].arg == was.arg) return static_cast<int>(i);
  }
  return otherwise;
}

}  // namespace

std::optional<Nav> navForKey(std::string_view key, bool shift) {
  if (key == "Tab") return shift ? Nav::Previous : Nav::Next;
  if (key == "ArrowUp") return Nav::Up;
  if (key == "ArrowDown") return Nav::Down;
  if (key == "ArrowLeft") return Nav::Left;
  if (key == "ArrowRight") return Nav::Right;
  if (key == "Enter" || key == " ") return Nav::Activate;
  if (key == "Escape") return Nav::Back;
  return std::nullopt;
}

std::vector<ScreenAction> readActions(std::string_view m) {
  std::vector<ScreenAction> out;
  std::size_t i = 0;
  while ((i = m.find('<', i)) != std::string_view::npos) {
    ++i;
    if (m.substr(i, 3) == "!--") {
      const std::size_t end = m.find("-->", i);
      i = end == std::string_view::npos ? m.size() : end + 3;
      continue;
    }
    if (i >= m.size() || m[i] == '/' || m[i] == '!') continue;
    const std::size_t nameStart = i;
    while (i < m.size() && !isSpace(m[i]) && m[i] != '>' && m[i] != '/') ++i;  // the tag's name
    const std::string_view tag = m.substr(nameStart, i - nameStart);
    std::optional<ScreenAction> action;
    i = readTag(m, i, action);
    if (action) {
      action->field = tag == "input";
      out.push_back(std::move(*action));
    }
  }
  return out;
}

void Focus::shown(std::string_view markup) {
  std::vector<ScreenAction> next = readActions(markup);
  // A screen opens on its first action that stays in the game: a link
  // leads away from it.
  int index = -1;
  for (std::size_t i = 0; i < next.size() && index < 0; ++i) {
    if (next[i].act != LINK_ACTION) index = static_cast<int>(i);
  }
  if (index < 0 && !next.empty()) index = 0;
  const bool redraw = !fresh_ && index_ >= 0 && sameNames(actions_, next);
  if (redraw) {
    index = sameAction(next, actions_[static_cast<std::size_t>(index_)], index_);
  } else if (!fresh_) {
    // Back on a screen left for another (Escape from the Forge to the
    // menu): the button that opened the other one is focused again.
    auto back = std::find_if(left_.rbegin(), left_.rend(), [&](const Left& l) { return sameNames(l.actions, next); });
    if (back != left_.rend()) {
      index = sameAction(next, back->focused, index);
      left_.erase(std::prev(back.base()), left_.end());
    } else if (index_ >= 0) {
      if (left_.size() == MAX_LEFT) left_.erase(left_.begin());
      left_.push_back(Left{actions_, actions_[static_cast<std::size_t>(index_)]});
    }
  } else {
    left_.clear();
  }
  actions_ = std::move(next);
  index_ = index;
  showing_ = true;
  fresh_ = false;
  mark(keyboard_);
}

void Focus::closed() {
  actions_.clear();
  index_ = -1;
  showing_ = false;
  fresh_ = true;
}

bool Focus::move(Nav nav) {
  const int n = static_cast<int>(actions_.size());
  if (n == 0) return false;
  const bool forward = nav == Nav::Next || nav == Nav::Down || nav == Nav::Right;
  const bool backward = nav == Nav::Previous || nav == Nav::Up || nav == Nav::Left;
  if (!forward && !backward) return false;
  const int spatial = nav == Nav::Next || nav == Nav::Previous ? -1 : inDirection(nav);
  index_ = spatial >= 0 ? spatial : (index_ + (forward ? 1 : n - 1)) % n;
  mark(true);
  return true;
}

int Focus::inDirection(Nav nav) {
  boxes_.resize(actions_.size());
  if (doc_.actionBoxes(root_, boxes_) != static_cast<int>(boxes_.size())) return -1;
  return actionInDirection(boxes_, index_, nav);
}

void Focus::follow(std::string_view act, std::string_view arg) {
  const int at = indexOf(act, arg);
  if (at >= 0) index_ = at;
  pointerInUse();
}

bool Focus::keysInUse() {
  if (keyboard_) return false;
  keyboard_ = true;
  if (showing_) mark(true);
  return showing_;
}

void Focus::pointerInUse() {
  const bool shown = keyboard_;
  keyboard_ = false;
  if (shown && showing_) mark(false);
}

const ScreenAction* Focus::focused() const {
  return index_ < 0 ? nullptr : &actions_[static_cast<std::size_t>(index_)];
}

const ScreenAction* Focus::find(std::string_view act) const {
  for (const ScreenAction& a : actions_) {
    if (a.act == act) return &a;
  }
  return nullptr;
}

int Focus::indexOf(std::string_view act, std::string_view arg) const {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (actions_[i].act == act && actions_[i].arg == arg) return static_cast<int>(i);
  }
  return -1;
}

void Focus::mark(bool takeFocus) { doc_.markAction(root_, keyboard_ ? index_ : -1, FOCUS_CLASS, takeFocus); }

}  // namespace orvalith
