// Native test double of the page's document: every element is a plain record
// (id, tag, class attribute, inline styles, contents, appended children), so
// tests read back exactly what the interface wrote.
//
// Contents are kept as the markup or text last written; the fake parses no
// markup except to answer findAction. Handles are never reused, so a test can
// still inspect an element after it was removed.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document.h"

namespace orvalith::testing {

// The names in a class attribute, in order, without the spaces.
std::vector<std::string> splitClasses(std::string_view classes);

struct FakeElement {
  std::string id;  // the id attribute; "" for elements made by appendElement or found by findAction
  std::string tag;
  std::string className;  // the whole class attribute
  std::map<std::string, std::string, std::less<>> style;
  std::string html;  // inner markup; setText stores its text here escaped
  std::string text;  // the text of the last setText, "" after setHtml
  std::vector<ElementId> children;  // appended elements still in the document, in order
  ElementId parent = NO_ELEMENT;
  bool detached = false;  // taken out by removeFirstChild or remove
  bool released = false;  // remove() was called, or its root's contents were replaced (findAction handles)
  int writes = 0;         // setHtml and setText calls on it
  int scrolls = 0;        // scrollToTop calls
  // The last markAction on this element as root: which data-act element
  // (-1: none) carries markClass, and whether it took the input focus.
  int markedAction = -1;
  std::string markClass;
  bool markFocus = false;
  // What actionBoxes answers for this element as root (layOut); none:
  // nothing is laid out.
  std::vector<LayoutBox> layout;

  bool hasClass(std::string_view cls) const;
  std::string styleOf(std::string_view property) const;  // "" when never set
};

class FakeDocument final : public Document {
 public:
  // Registers the page's fixed elements as the page carries them at load:
  // canvas#game, the HUD and its parts (#hud and #boss hidden, "Lv 1",
  // "10:00", counters at "0"), #toasts and #ui (hidden).
  FakeDocument();

  // Adds one more element that byId finds.
  ElementId addPageElement(std::string_view id, std::string_view tag, std::string_view classes = "");

  ElementId byId(std::string_view id) override;
  void setHtml(ElementId el, std::string_view html) override;
  void setText(ElementId el, std::string_view text) override;
  void setClassName(ElementId el, std::string_view classes) override;
  void toggleClass(ElementId el, std::string_view cls, bool on) override;
  void setStyle(ElementId el, std::string_view property, std::string_view value) override;
  void scrollToTop(ElementId el) override;
  ElementId appendElement(ElementId parent, std::string_view tag, std::string_view classes,
                          std::string_view html) override;
  int childCount(ElementId el) override;
  void removeFirstChild(ElementId el) override;
  void remove(ElementId el) override;
  // Searches root's markup for the first data-act="act" and hands out a
  // handle to that element. setText on it records the text on the handle and
  // also rewrites the element's contents inside root's markup.
  ElementId findAction(ElementId root, std::string_view act) override;
  // Records the mark on root (markedAction, markClass, markFocus); the
  // markup is left as written.
  void markAction(ElementId root, int index, std::string_view cls, bool takeFocus) override;
  // Copies root's layout (as many boxes as fit).
  int actionBoxes(ElementId root, std::span<LayoutBox> boxes) override;
  // The text typed by typeInto since root's contents were last written, or
  // else the value attribute the markup gave the input.
  std::string fieldText(ElementId root, std::string_view act) override;

  // --- For tests ------------------------------------------------------------

  // The element behind a handle; a handle that was never given out fails the
  // test and answers an empty record.
  const FakeElement& el(ElementId id) const;
  // The page element with this id attribute.
  const FakeElement& page(std::string_view id) const;
  // Lays the data-act elements inside that page element out in boxes, one
  // per element in document order, as a browser would show them.
  void layOut(std::string_view id, std::vector<LayoutBox> boxes);
  // The player types text into the field whose data-act is act (replacing
  // what it held), inside whatever root holds it.
  void typeInto(std::string_view act, std::string_view text) { typed_[std::string(act)] = text; }

  // Every call that changed something (or tried to), handles 0 and released
  // ones included.
  int mutations = 0;
  // Calls that named NO_ELEMENT or a released handle.
  int staleCalls = 0;

 private:
  FakeElement* live(ElementId id);  // nullptr (and counted) for 0 or released handles
  ElementId make(FakeElement e);
  void replaceContents(FakeElement& e, ElementId id);
  // A found element's opening tag in its root's markup: the root, the tag's
  // start and end (one past '>') and its name. Null when el was not found by
  // findAction or its tag is no longer there.
  struct FoundTag {
    FakeElement* root = nullptr;
    std::size_t start = 0, end = 0;
    std::string name;
  };
  FoundTag foundTag(ElementId el);

  std::deque<FakeElement> elements_;  // handle h is elements_[h - 1]
  std::map<std::string, ElementId, std::less<>> ids_;
  // Handles findAction gave out, by the root they were found in.
  std::map<ElementId, std::vector<ElementId>> found_;
  // Where a found element sits: its root and the data-act it was found by.
  std::map<ElementId, std::pair<ElementId, std::string>> foundBy_;
  // Text typed into fields since the last write of contents, by data-act.
  std::map<std::string, std::string, std::less<>> typed_;
};

}  // namespace orvalith::testing
