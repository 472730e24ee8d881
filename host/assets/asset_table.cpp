#include "host/assets/asset_table.h"

#include <brotli/decode.h>

namespace orvalith::host {

const AssetEntry* findAsset(const AssetTable& table, std::string_view path) {
  if (table.count == 0) return nullptr;
  const AssetEntry& entry = table.entries[assetSlot(path, table.hashKey, table.count)];
  return entry.path == path ? &entry : nullptr;
}

std::optional<std::vector<unsigned char>> decompressAsset(const AssetEntry& entry) {
  // One byte of room beyond the recorded size: a stream that holds more than
  // that is caught as an overflow instead of being cut short unnoticed.
  std::vector<unsigned char> plain(entry.plainSize + 1);
  std::size_t size = plain.size();
  if (BrotliDecoderDecompress(entry.storedSize, entry.stored, &size, plain.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != entry.plainSize) {
    return std::nullopt;
  }
  plain.resize(size);
  return plain;
}

}  // namespace orvalith::host
