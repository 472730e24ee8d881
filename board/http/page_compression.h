// The page's text files compressed for sending: Brotli (libbrotlienc) and
// gzip (zlib), each at its strongest setting, since a file is compressed once
// and sent many times.
#pragma once

#include <string>
#include <string_view>

namespace orvalith::board {

// bytes as a Brotli stream (RFC 7932), at quality 11. Throws
// std::runtime_error when the encoder fails.
std::string brotliCompressed(std::string_view bytes);

// bytes as a gzip member (RFC 1952), at level 9. Throws std::runtime_error
// when zlib fails.
std::string gzipCompressed(std::string_view bytes);

}  // namespace orvalith::board
