#include "host/packer/brotli_store.h"

#include <algorithm>
#include <cstdint>

namespace orvalith::host {

namespace {

// Writes bits from the least significant end, as Brotli reads them.
class BitWriter {
 public:
  void bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if (used_ == 0) out_.push_back(0);
      out_.back() |= static_cast<unsigned char>(((value >> i) & 1U) << used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // Pads to the next byte boundary with zero bits, then appends whole bytes.
  void bytes(std::string_view data) {
    used_ = 0;
    out_.insert(out_.end(), data.begin(), data.end());
  }
  Bytes take() { return std::move(out_); }

 private:
  Bytes out_;
  int used_ = 0;
};

}  // namespace

Bytes storeUncompressed(std::string_view plain) {
  constexpr std::size_t BLOCK = 65536;
  BitWriter w;
  w.bits(0, 1);  // window bits 16
  for (std::size_t at = 0; at < plain.size(); at += BLOCK) {
    const std::size_t len = std::min(BLOCK, plain.size() - at);
    w.bits(0, 1);                                     // not the last meta-block
    w.bits(0, 2);                                     // length in four nibbles
    w.bits(static_cast<std::uint32_t>(len - 1), 16);  // length - 1
    w.bits(1, 1);                                     // uncompressed
    w.bytes(plain.substr(at, len));
  }
  w.bits(1, 1);  // last meta-block
  w.bits(1, 1);  // and empty
  return w.take();
}

}  // namespace orvalith::host
