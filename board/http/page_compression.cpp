/*
 * Turns a page file's bytes into a Brotli stream or a gzip member in one call each, sizing the
 * output to the library's worst-case bound first so that a single pass fits, then trimming it to
 * the bytes actually written.
 */
#include "board/http/page_compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <stdexcept>

namespace orvalith::board {

std::string brotliCompressed(std::string_view bytes) {
  // BrotliEncoderMaxCompressedSize gives 0 when the input is too large to bound, hence the empty
  // check below.
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (out.empty() ||
      !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("Brotli could not compress a page file");
  }
  out.resize(size);
  return out;
}

std::string gzipCompressed(std::string_view bytes) {
  z_stream z{};
  // 15 window bits, plus 16: a gzip header and trailer around the stream.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib could not start compressing");
  }
  // deflateBound sizes the buffer so that one Z_FINISH call can finish the stream; out is cut to
  // total_out before deflateEnd frees the state.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib could not compress a page file");
  return out;
}

}  // namespace orvalith::board
