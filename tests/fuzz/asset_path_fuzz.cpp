// Any bytes as a request path to the desktop host's asset table: the answer
// is always an entry of the table, and for a path that is no entry's, the
// page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/assets/serving.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvalith::host;
  const AssetTable& table = compiledAssetTable();
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const AssetEntry* entry = resolveRequest(table, path);
  if (entry == nullptr || entry < table.entries || entry >= table.entries + table.count) std::abort();
  if (entry->path != "/index.html" && entry->path.find(path.ends_with('/') ? path.substr(0, path.size() - 1) : path) ==
                                          std::string_view::npos) {
    std::abort();
  }
  return 0;
}
