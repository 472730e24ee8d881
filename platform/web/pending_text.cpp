/*
 * Reads back a text JavaScript holds, given the length its import returned.
 */
#include "platform/web/pending_text.h"

#include "platform/web/js_imports.h"

namespace orvalith::web {

std::string takePendingText(int length) {
  // Zero or negative: nothing is taken, since nothing waits.
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  orvjs_take_text(text.data(), length);
  return text;
}

std::optional<std::string> takeOptionalText(int length) {
  if (length < 0) return std::nullopt;
  return takePendingText(length);
}

}  // namespace orvalith::web
