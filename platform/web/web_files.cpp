/*
 * Passes a download's name and bytes, or a picker's accept filter, to JavaScript imports as
 * pointers with int lengths; pickFile returns without waiting for a file.
 */
#include "platform/web/web_files.h"

#include "platform/web/js_imports.h"

namespace orvalith::web {

void WebFiles::offerDownload(std::string_view name, std::span<const std::uint8_t> bytes) {
  orvjs_file_download(name.data(), static_cast<int>(name.size()), bytes.data(), static_cast<int>(bytes.size()));
}

void WebFiles::pickFile(std::string_view accept) {
  orvjs_file_pick(accept.data(), static_cast<int>(accept.size()));
}

}  // namespace orvalith::web
