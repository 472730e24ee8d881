/*
 * Each Document operation becomes one JavaScript import call (none for an empty box span), with
 * every string passed as a pointer and an int byte length so the page reads it out of WebAssembly
 * memory. Element handles go back and forth as plain ElementId values. Text read from the page
 * comes back through takePendingText, while action boxes are written by the page straight into the
 * caller's span.
 */
#include "platform/web/web_document.h"

#include "platform/web/js_imports.h"
#include "platform/web/pending_text.h"

namespace orvalith::web {
namespace {

// Lengths cross into JavaScript as int, so each view's size_t size is narrowed here before the
// call.
int len(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

ElementId WebDocument::byId(std::string_view id) { return orvjs_doc_by_id(id.data(), len(id)); }

void WebDocument::setHtml(ElementId el, std::string_view html) { orvjs_doc_set_html(el, html.data(), len(html)); }

void WebDocument::setText(ElementId el, std::string_view text) { orvjs_doc_set_text(el, text.data(), len(text)); }

void WebDocument::setClassName(ElementId el, std::string_view classes) {
  orvjs_doc_set_class(el, classes.data(), len(classes));
}

void WebDocument::toggleClass(ElementId el, std::string_view cls, bool on) {
  orvjs_doc_toggle_class(el, cls.data(), len(cls), on ? 1 : 0);
}

void WebDocument::setStyle(ElementId el, std::string_view property, std::string_view value) {
  orvjs_doc_set_style(el, property.data(), len(property), value.data(), len(value));
}

void WebDocument::scrollToTop(ElementId el) { orvjs_doc_scroll_top(el); }

ElementId WebDocument::appendElement(ElementId parent, std::string_view tag, std::string_view classes,
                                     std::string_view html) {
  return orvjs_doc_append(parent, tag.data(), len(tag), classes.data(), len(classes), html.data(), len(html));
}

int WebDocument::childCount(ElementId el) { return orvjs_doc_child_count(el); }

void WebDocument::removeFirstChild(ElementId el) { orvjs_doc_remove_first_child(el); }

void WebDocument::remove(ElementId el) { orvjs_doc_remove(el); }

ElementId WebDocument::findAction(ElementId root, std::string_view act) {
  return orvjs_doc_find_action(root, act.data(), len(act));
}

std::string WebDocument::fieldText(ElementId root, std::string_view act) {
  // The import returns a value that takePendingText uses to fetch the field's text into a
  // std::string.
  return takePendingText(orvjs_doc_field_text(root, act.data(), len(act)));
}

// Like every bool handed to an import here, takeFocus crosses as 1 or 0.
void WebDocument::markAction(ElementId root, int index, std::string_view cls, bool takeFocus) {
  orvjs_doc_mark_action(root, index, cls.data(), len(cls), takeFocus ? 1 : 0);
}

static_assert(sizeof(LayoutBox) == 4 * sizeof(double), "the page writes a box as four doubles");

int WebDocument::actionBoxes(ElementId root, std::span<LayoutBox> boxes) {
  // An empty span has no boxes[0] whose address could be taken, so the page is not called and the
  // count is 0.
  if (boxes.empty()) return 0;
  // The page gets the address of the first box's x and the span's capacity, writes boxes there as
  // consecutive doubles, and its return value is handed back as the count.
  return orvjs_doc_action_boxes(root, &boxes[0].x, static_cast<int>(boxes.size()));
}

}  // namespace orvalith::web
