// Native test double of the file exchange: keeps every download it is
// offered and counts the pickers opened. Files are "opened" by calling the
// front end's fileOpened directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_exchange.h"

namespace orvalith::testing {

class RecordingFiles final : public FileExchange {
 public:
  struct Download {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  void offerDownload(std::string_view name, std::span<const std::uint8_t> bytes) override {
    downloads.push_back({std::string(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }
  void pickFile(std::string_view accept) override {
    ++pickers;
    lastAccept = accept;
  }

  std::vector<Download> downloads;
  int pickers = 0;
  std::string lastAccept;
};

}  // namespace orvalith::testing
