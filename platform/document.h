// The document overlays above the canvas: the HUD, the toast stack and the
// screen layer. The interface writes markup and classes through element
// handles; the platform owns the elements.
//
// Who calls: the Screens controller (HUD refresh every frame, screens and
// dialogs on actions, toasts on run events and timers). On the web each call
// is one import into the JavaScript layer; natively a fake document records
// the resulting tree for tests.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvalith {

using ElementId = int;  // 0 names no element
inline constexpr ElementId NO_ELEMENT = 0;

// Where an element is laid out: CSS pixels from the window's top left
// corner, as shown (transforms included). An element that is not laid out
// (hidden) has width and height 0.
struct LayoutBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

class Document {
 public:
  virtual ~Document() = default;

  // The element with this id attribute, or NO_ELEMENT. Handles of elements
  // that are part of the page stay valid for the life of the page.
  virtual ElementId byId(std::string_view id) = 0;
  // Replaces the element's contents with markup. Outside text must already be
  // escaped by the caller.
  virtual void setHtml(ElementId el, std::string_view html) = 0;
  // Replaces the element's contents with plain text (never parsed as markup).
  virtual void setText(ElementId el, std::string_view text) = 0;
  // Replaces the whole class attribute.
  virtual void setClassName(ElementId el, std::string_view classes) = 0;
  virtual void toggleClass(ElementId el, std::string_view cls, bool on) = 0;
  // One inline style property, e.g. ("width", "42.5%").
  virtual void setStyle(ElementId el, std::string_view property, std::string_view value) = 0;
  virtual void scrollToTop(ElementId el) = 0;
  // Makes a new element with this tag, class attribute and inner markup,
  // appends it as the last child of parent and returns its handle, which
  // stays valid until remove() is called on it.
  virtual ElementId appendElement(ElementId parent, std::string_view tag, std::string_view classes,
                                  std::string_view html) = 0;
  virtual int childCount(ElementId el) = 0;
  // Takes the first child out of the document; a handle held for it still
  // works (acting on a detached element changes nothing visible).
  virtual void removeFirstChild(ElementId el) = 0;
  // Takes the element out of the document, if it is still in it, and
  // releases its handle.
  virtual void remove(ElementId el) = 0;
  // The first element inside root whose data-act equals act, or NO_ELEMENT.
  // The handle is valid until root's contents are next replaced.
  virtual ElementId findAction(ElementId root, std::string_view act) = 0;
  // Gives class cls to the index-th element inside root that carries
  // data-act (counting from 0 in document order) and takes cls from every
  // other element inside root; an index that names none only takes it away.
  // With takeFocus that element also takes the document's input focus (so
  // assistive technology follows it) and is scrolled into view. Called by the
  // interface's focus model after a screen is written and when the focus
  // moves.
  virtual void markAction(ElementId root, int index, std::string_view cls, bool takeFocus) = 0;
  // Writes the layout boxes of the data-act elements inside root, in the
  // order markAction counts them, into boxes (at most boxes.size() of them)
  // and returns how many it wrote. A document that lays nothing out writes
  // none. Called when an arrow key or a pad's direction moves the focus.
  virtual int actionBoxes(ElementId root, std::span<LayoutBox> boxes) = 0;
  // What the player typed into the first text field (an input element)
  // inside root whose data-act equals act: its value now, "" when there is
  // none. Called when the action of a dialog with a field is pressed.
  virtual std::string fieldText(ElementId root, std::string_view act) = 0;
};

}  // namespace orvalith
