// The page's document through the JavaScript layer: each call is one import,
// made at once, so reads always see every earlier write. Element handles are
// kept by JavaScript (see platform.js).
#pragma once

#include "platform/document.h"

namespace orvalith::web {

class WebDocument final : public Document {
 public:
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
  ElementId findAction(ElementId root, std::string_view act) override;
  void markAction(ElementId root, int index, std::string_view cls, bool takeFocus) override;
  int actionBoxes(ElementId root, std::span<LayoutBox> boxes) override;
  std::string fieldText(ElementId root, std::string_view act) override;
};

}  // namespace orvalith::web
