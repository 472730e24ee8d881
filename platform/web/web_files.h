// Downloads and the file picker through the JavaScript layer. Files the
// player opens come back through the entry's exports orv_file_buffer and
// orv_file_opened (platform/web/main.cpp).
#pragma once

#include "platform/file_exchange.h"

namespace orvalith::web {

class WebFiles final : public FileExchange {
 public:
  void offerDownload(std::string_view name, std::span<const std::uint8_t> bytes) override;
  void pickFile(std::string_view accept) override;
};

}  // namespace orvalith::web
