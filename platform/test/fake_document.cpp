/*
 * Records, in memory, the element tree that the page's document would hold, so tests can read back
 * what the interface wrote. Each element lives in elements_, and its handle is its 1-based
 * position there. Handles are never reused: released elements stay in place, so a stale handle is
 * counted in staleCalls instead of reaching another element. Markup is kept as text and never
 * parsed into children. findAction carves a fresh element out of a root's markup, and setText and
 * toggleClass on such an element write the change back into that markup. Replacing an element's
 * contents detaches its children, releases the elements found in it and clears every typed field
 * text.
 */
#include "platform/test/fake_document.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orvalith::testing {

namespace {

// What a browser's innerHTML gives back for text: & < > escaped.
std::string escapeText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// Joins with single spaces, the form toggleClass writes back: {"a", "b"} gives "a b".
std::string joinClasses(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& c : list) {
    if (!out.empty()) out += ' ';
    out += c;
  }
  return out;
}

// The unsigned cast keeps bytes above 127 from reaching isalnum as negative values; letters,
// digits and '-' make up a tag name here.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-'; }

// The opening tag that holds the attribute at pos: [start, end) of the whole
// tag and its name. Returns false when markup around pos is not a tag.
bool tagAround(const std::string& html, std::size_t pos, std::size_t& start, std::size_t& end, std::string& name) {
  // The tag runs from the nearest '<' at or before pos to the first '>' after it; end is moved one
  // past '>' so [start, end) covers the whole opening tag.
  start = html.rfind('<', pos);
  end = html.find('>', pos);
  if (start == std::string::npos || end == std::string::npos) return false;
  ++end;
  // The name is the run of name characters right after '<'; markup such as "< x" gives an empty
  // name and counts as no tag.
  std::size_t n = start + 1;
  while (n < html.size() && isNameChar(html[n])) ++n;
  name = html.substr(start + 1, n - start - 1);
  return !name.empty();
}

// The position of the close tag that ends an element named name whose opening
// tag ends at from, counting nested elements of the same name.
std::size_t matchingClose(const std::string& html, std::size_t from, const std::string& name) {
  // Only tags with exactly this name move depth. For "<div><div></div></div>" searched from after
  // the first opening tag, the inner open raises depth to 2, the first close lowers it to 1, and
  // the second close reaches 0 and is returned.
  int depth = 1;
  std::size_t i = from;
  while ((i = html.find('<', i)) != std::string::npos) {
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    const std::size_t n = i + (closing ? 2 : 1);
    if (n >= html.size()) break;
    // The character after the name must not be a name character, so "b" does not match "<br>"; a
    // name that ends exactly at the end of the markup counts as no match.
    const bool same = html.compare(n, name.size(), name) == 0 && n + name.size() < html.size() &&
                      !isNameChar(html[n + name.size()]);
    if (same) {
      depth += closing ? -1 : 1;
      if (depth == 0) return i;
    }
    // Steps past this '<' so the next find moves on.
    ++i;
  }
  return std::string::npos;
}

}  // namespace

// Splits on single spaces only, dropping empty pieces: "  a  b " gives {"a", "b"}; tabs are not
// separators.
std::vector<std::string> splitClasses(std::string_view classes) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && classes[i] == ' ') ++i;
    std::size_t j = i;
    while (j < classes.size() && classes[j] != ' ') ++j;
    if (j > i) out.emplace_back(classes.substr(i, j - i));
    i = j;
  }
  return out;
}

bool FakeElement::hasClass(std::string_view cls) const {
  // A whole-word match, so "badge" does not match "badge-big".
  const std::vector<std::string> list = splitClasses(className);
  return std::find(list.begin(), list.end(), cls) != list.end();
}

std::string FakeElement::styleOf(std::string_view property) const {
  // An unset property reads as "".
  const auto it = style.find(property);
  return it == style.end() ? std::string() : it->second;
}

FakeDocument::FakeDocument() {
  // Handles follow this order, because make numbers elements by position: "game" is 1, "hud" 2,
  // and so on.
  addPageElement("game", "canvas");
  addPageElement("hud", "div", "hidden");
  addPageElement("xp-fill", "div");
  addPageElement("lvl", "div", "badge");
  addPageElement("loadout", "div");
  addPageElement("timer", "div");
  addPageElement("kills", "span");
  addPageElement("gold", "span");
  addPageElement("pause-btn", "button");
  addPageElement("boss", "div", "hidden");
  addPageElement("boss-name", "div");
  addPageElement("boss-fill", "div");
  addPageElement("toasts", "div");
  addPageElement("ui", "div", "hidden");
  // The texts the page is loaded with; set directly so no write is counted.
  const auto preset = [this](const char* id, const char* text) {
    FakeElement& e = elements_[static_cast<std::size_t>(ids_.at(id) - 1)];
    e.text = text;
    e.html = text;
  };
  preset("lvl", "Lv 1");
  preset("timer", "10:00");
  preset("kills", "0");
  preset("gold", "0");
}

ElementId FakeDocument::make(FakeElement e) {
  // The handle is the new size, so element h sits at elements_[h - 1] and 0 stays free for
  // NO_ELEMENT.
  elements_.push_back(std::move(e));
  return static_cast<ElementId>(elements_.size());
}

ElementId FakeDocument::addPageElement(std::string_view id, std::string_view tag, std::string_view classes) {
  FakeElement e;
  e.id = std::string(id);
  e.tag = std::string(tag);
  e.className = std::string(classes);
  const ElementId h = make(std::move(e));
  // Only elements added here are registered, so byId never finds appended or found elements.
  ids_[std::string(id)] = h;
  return h;
}

FakeElement* FakeDocument::live(ElementId id) {
  // Handles outside the table and released handles are counted as stale and ignored. Detached
  // elements still pass, as the interface promises after removeFirstChild.
  if (id <= 0 || id > static_cast<ElementId>(elements_.size()) ||
      elements_[static_cast<std::size_t>(id - 1)].released) {
    ++staleCalls;
    return nullptr;
  }
  return &elements_[static_cast<std::size_t>(id - 1)];
}

const FakeElement& FakeDocument::el(ElementId id) const {
  // For test assertions: an unknown handle prints a message and reads as an empty element.
  // Released elements are still returned, so their last state can be checked.
  static const FakeElement none;
  if (id <= 0 || id > static_cast<ElementId>(elements_.size())) {
    std::fprintf(stderr, "FakeDocument: no element %d\n", id);
    return none;
  }
  return elements_[static_cast<std::size_t>(id - 1)];
}

const FakeElement& FakeDocument::page(std::string_view id) const {
  const auto it = ids_.find(id);
  return el(it == ids_.end() ? NO_ELEMENT : it->second);
}

void FakeDocument::layOut(std::string_view id, std::vector<LayoutBox> boxes) {
  // An id with no page element reaches live as NO_ELEMENT and so adds to staleCalls.
  if (FakeElement* e = live(byId(id))) e->layout = std::move(boxes);
}

ElementId FakeDocument::byId(std::string_view id) {
  const auto it = ids_.find(id);
  return it == ids_.end() ? NO_ELEMENT : it->second;
}

void FakeDocument::replaceContents(FakeElement& e, ElementId id) {
  // Children stay in elements_ but are marked detached, so their handles keep working.
  for (ElementId c : e.children) elements_[static_cast<std::size_t>(c - 1)].detached = true;
  e.children.clear();
  // Elements found in this element's markup are released, keeping the promise that findAction's
  // handles last until the root's contents are replaced.
  const auto it = found_.find(id);
  if (it != found_.end()) {
    for (ElementId f : it->second) elements_[static_cast<std::size_t>(f - 1)].released = true;
    found_.erase(it);
  }
  // Every typed field text is dropped, not only those inside this element.
  typed_.clear();
  ++e.writes;
}

void FakeDocument::setHtml(ElementId el, std::string_view html) {
  // Counted as a mutation even when the handle is stale.
  ++mutations;
  FakeElement* e = live(el);
  if (e == nullptr) return;
  replaceContents(*e, el);
  e->html = std::string(html);
  // After setHtml only html describes the contents.
  e->text.clear();
}

void FakeDocument::setText(ElementId el, std::string_view text) {
  ++mutations;
  FakeElement* e = live(el);
  if (e == nullptr) return;
  replaceContents(*e, el);
  e->text = std::string(text);
  // html holds the escaped form, as innerHTML would read back: "a<b" becomes "a&lt;b".
  e->html = escapeText(text);

  // A found element lives inside its root's markup: rewrite it there too.
  const FoundTag tag = foundTag(el);
  if (tag.root == nullptr) return;
  // Replaces the markup between the found element's opening tag and its matching close with the
  // escaped text.
  const std::size_t close = matchingClose(tag.root->html, tag.end, tag.name);
  if (close != std::string::npos) tag.root->html.replace(tag.end, close - tag.end, e->html);
}

FakeDocument::FoundTag FakeDocument::foundTag(ElementId el) {
  const auto by = foundBy_.find(el);
  // Elements not made by findAction give an empty FoundTag, whose null root tells callers to stop.
  if (by == foundBy_.end()) return {};
  FoundTag tag;
  FakeElement& root = elements_[static_cast<std::size_t>(by->second.first - 1)];
  // Looks up the first data-act match in the root's current markup, as findAction does.
  const std::size_t at = root.html.find("data-act=\"" + by->second.second + "\"");
  if (at == std::string::npos || !tagAround(root.html, at, tag.start, tag.end, tag.name)) return {};
  tag.root = &root;
  return tag;
}

void FakeDocument::setClassName(ElementId el, std::string_view classes) {
  ++mutations;
  // Only the element's own record changes; the root's markup is not rewritten here.
  if (FakeElement* e = live(el)) e->className = std::string(classes);
}

void FakeDocument::toggleClass(ElementId el, std::string_view cls, bool on) {
  ++mutations;
  FakeElement* e = live(el);
  if (e == nullptr) return;
  std::vector<std::string> list = splitClasses(e->className);
  const auto it = std::find(list.begin(), list.end(), cls);
  // Adding a class already present, or removing one that is absent, leaves the list as it was,
  // though className is still rejoined with single spaces.
  if (on && it == list.end()) list.emplace_back(cls);
  if (!on && it != list.end()) list.erase(it);
  e->className = joinClasses(list);

  // A found element lives inside its root's markup: rewrite its class
  // attribute there too.
  const FoundTag tag = foundTag(el);
  if (tag.root == nullptr) return;
  std::string& html = tag.root->html;
  // If the opening tag has a class attribute, its value is replaced. Otherwise one is inserted
  // right after the tag name, so "<button data-act=\"go\">" with "sel" on becomes "<button
  // class=\"sel\" data-act=\"go\">".
  const std::size_t attr = html.find("class=\"", tag.start);
  if (attr != std::string::npos && attr < tag.end) {
    // Skips the 7 characters of class=\" to reach the value's first character.
    const std::size_t from = attr + 7;
    html.replace(from, html.find('"', from) - from, e->className);
  } else {
    html.insert(tag.start + 1 + tag.name.size(), " class=\"" + e->className + "\"");
  }
}

void FakeDocument::setStyle(ElementId el, std::string_view property, std::string_view value) {
  ++mutations;
  if (FakeElement* e = live(el)) e->style[std::string(property)] = std::string(value);
}

void FakeDocument::scrollToTop(ElementId el) {
  // Not counted as a mutation; tests read scrolls instead.
  if (FakeElement* e = live(el)) ++e->scrolls;
}

ElementId FakeDocument::appendElement(ElementId parent, std::string_view tag, std::string_view classes,
                                      std::string_view html) {
  ++mutations;
  FakeElement child;
  child.tag = std::string(tag);
  child.className = std::string(classes);
  child.html = std::string(html);
  child.parent = parent;
  // A stale or missing parent still yields a handle, for an element born detached and listed under
  // no parent; the check on the parent also adds to staleCalls.
  if (live(parent) == nullptr) child.detached = true;
  const ElementId h = make(std::move(child));
  if (!elements_[static_cast<std::size_t>(h - 1)].detached) {
    elements_[static_cast<std::size_t>(parent - 1)].children.push_back(h);
  }
  return h;
}

int FakeDocument::childCount(ElementId el) {
  FakeElement* e = live(el);
  return e == nullptr ? 0 : static_cast<int>(e->children.size());
}

void FakeDocument::removeFirstChild(ElementId el) {
  ++mutations;
  FakeElement* e = live(el);
  if (e == nullptr || e->children.empty()) return;
  // The child stays live, only detached, so its handle still works as the interface requires.
  elements_[static_cast<std::size_t>(e->children.front() - 1)].detached = true;
  e->children.erase(e->children.begin());
}

void FakeDocument::remove(ElementId el) {
  ++mutations;
  FakeElement* e = live(el);
  if (e == nullptr) return;
  // A detached child is no longer in its parent's list, so only attached children are erased from
  // it.
  if (!e->detached && e->parent != NO_ELEMENT) {
    std::vector<ElementId>& siblings = elements_[static_cast<std::size_t>(e->parent - 1)].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), el), siblings.end());
  }
  e->detached = true;
  // Once released, every later call with this handle counts as stale.
  e->released = true;
}

int FakeDocument::actionBoxes(ElementId root, std::span<LayoutBox> boxes) {
  const FakeElement* r = live(root);
  if (r == nullptr) return 0;
  // Boxes come from layOut; with none set it writes 0, like a document that lays nothing out.
  const std::size_t n = std::min(boxes.size(), r->layout.size());
  std::copy_n(r->layout.begin(), n, boxes.begin());
  return static_cast<int>(n);
}

void FakeDocument::markAction(ElementId root, int index, std::string_view cls, bool takeFocus) {
  ++mutations;
  FakeElement* r = live(root);
  if (r == nullptr) return;
  // Only records the request: no class is added to any markup, so tests read markedAction,
  // markClass and markFocus.
  r->markedAction = index;
  r->markClass = std::string(cls);
  r->markFocus = takeFocus;
}

ElementId FakeDocument::findAction(ElementId root, std::string_view act) {
  FakeElement* r = live(root);
  if (r == nullptr) return NO_ELEMENT;
  const std::string needle = "data-act=\"" + std::string(act) + "\"";
  const std::size_t at = r->html.find(needle);
  std::size_t start = 0;
  std::size_t end = 0;
  std::string name;
  if (at == std::string::npos || !tagAround(r->html, at, start, end, name)) return NO_ELEMENT;

  // Every call makes a new element and handle, even for an act already found; all of them are
  // released together when root's contents are replaced.
  FakeElement found;
  found.tag = name;
  const std::size_t cls = r->html.find("class=\"", start);
  if (cls != std::string::npos && cls < end) {
    const std::size_t from = cls + 7;
    found.className = r->html.substr(from, r->html.find('"', from) - from);
  }
  const std::size_t close = matchingClose(r->html, end, name);
  // The contents run from the end of the opening tag to its matching close; with no close they
  // stay empty.
  if (close != std::string::npos) found.html = r->html.substr(end, close - end);
  found.parent = root;
  const ElementId h = make(std::move(found));
  // found_ groups handles by root for release, and foundBy_ lets setText and toggleClass find the
  // element's markup again.
  found_[root].push_back(h);
  foundBy_[h] = {root, std::string(act)};
  return h;
}

std::string FakeDocument::fieldText(ElementId root, std::string_view act) {
  FakeElement* r = live(root);
  if (r == nullptr) return {};
  // A text in typed_ for this act is returned before any markup is read; replaceContents clears
  // these.
  if (const auto it = typed_.find(act); it != typed_.end()) return it->second;
  const std::string needle = "data-act=\"" + std::string(act) + "\"";
  for (std::size_t at = r->html.find(needle); at != std::string::npos; at = r->html.find(needle, at + 1)) {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string name;
    // Matches on tags other than input, such as a button with the same act, are skipped.
    if (!tagAround(r->html, at, start, end, name) || name != "input") continue;
    const std::size_t value = r->html.find(" value=\"", start);
    // The first input found settles the answer: without a value attribute in its tag, it reads as
    // "".
    if (value == std::string::npos || value > end) return {};
    const std::size_t from = value + 8;
    std::string text = r->html.substr(from, r->html.find('"', from) - from);
    // Decoding &amp; last decodes only once: "&amp;lt;" becomes "&lt;", not "<". Each search
    // resumes after the inserted character, so that character is not scanned again.
    static constexpr std::pair<std::string_view, std::string_view> ENTITIES[] = {
        {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, c] : ENTITIES) {
      for (std::size_t p = text.find(entity); p != std::string::npos; p = text.find(entity, p + c.size())) {
        text.replace(p, entity.size(), c);
      }
    }
    return text;
  }
  return {};
}

}  // namespace orvalith::testing
