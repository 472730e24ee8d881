// The overlay layer #ui, where every menu and dialog is written whole as
// markup. The menus, the dialogs and the Screens dispatcher share one. It
// keeps the focus of the screen on show in step with what it writes.
#pragma once

#include <string>
#include <string_view>

#include "platform/document.h"
#include "ui/focus.h"

namespace orvalith {

class Overlay {
 public:
  // doc must outlive the overlay. Looks up #ui once, here.
  explicit Overlay(Document& doc) : doc_(doc), root_(doc.byId("ui")), focus_(doc, root_) {}

  // #ui gets exactly overlayClass as its classes and markup as its contents,
  // scrolled to the top.
  void set(std::string_view markup, std::string_view overlayClass = "") {
    doc_.setClassName(root_, overlayClass);
    doc_.setHtml(root_, markup);
    doc_.scrollToTop(root_);
    focus_.shown(markup);
    ++writes_;
  }
  // Hides #ui and empties it.
  void close() {
    doc_.setClassName(root_, "hidden");
    doc_.setHtml(root_, "");
    focus_.closed();
    ++writes_;
  }
  // Counts set() and close(): a part that wrote the overlay tells by it
  // whether its screen is still the one on show.
  unsigned writes() const { return writes_; }
  // Replaces the text of the first element on show whose data-act is action;
  // does nothing when there is none.
  void setActionText(std::string_view action, std::string_view text) {
    const ElementId el = doc_.findAction(root_, action);
    if (el != NO_ELEMENT) doc_.setText(el, text);
  }
  // Turns the class cls on or off on the first element on show whose
  // data-act is action; does nothing when there is none.
  void setActionClass(std::string_view action, std::string_view cls, bool on) {
    const ElementId el = doc_.findAction(root_, action);
    if (el != NO_ELEMENT) doc_.toggleClass(el, cls, on);
  }

  // What the player typed into the text field on show whose data-act is
  // act; "" when there is none.
  std::string fieldText(std::string_view act) { return doc_.fieldText(root_, act); }

  Focus& focus() { return focus_; }
  const Focus& focus() const { return focus_; }

 private:
  Document& doc_;
  ElementId root_;
  Focus focus_;
  unsigned writes_ = 0;
};

}  // namespace orvalith
