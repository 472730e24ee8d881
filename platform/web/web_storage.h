// localStorage through the JavaScript layer, which catches every failure
// (storage disabled, full, refused) and reports it as "nothing" or false.
#pragma once

#include "platform/storage.h"

namespace orvalith::web {

class WebStorage final : public Storage {
 public:
  std::optional<std::string> read(std::string_view key) override;
  bool write(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;
};

}  // namespace orvalith::web
