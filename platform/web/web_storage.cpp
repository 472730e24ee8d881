/*
 * Forwards localStorage reads, writes and removals to JavaScript imports as pointer-and-length
 * pairs; a read's result arrives through takeOptionalText, and a write counts as done when the
 * import returns nonzero.
 */
#include "platform/web/web_storage.h"

#include "platform/web/js_imports.h"
#include "platform/web/pending_text.h"

namespace orvalith::web {

std::optional<std::string> WebStorage::read(std::string_view key) {
  return takeOptionalText(orvjs_storage_read(key.data(), static_cast<int>(key.size())));
}

bool WebStorage::write(std::string_view key, std::string_view value) {
  return orvjs_storage_write(key.data(), static_cast<int>(key.size()), value.data(),
                             static_cast<int>(value.size())) != 0;
}

void WebStorage::remove(std::string_view key) { orvjs_storage_remove(key.data(), static_cast<int>(key.size())); }

}  // namespace orvalith::web
