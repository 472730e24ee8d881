// Brotli streams written without compressing: the file's bytes as
// uncompressed meta-blocks, for files that compression would not make
// smaller (fonts and images that are compressed already).
#pragma once

#include <string_view>
#include <vector>

namespace orvalith::host {

using Bytes = std::vector<unsigned char>;

// plain as a valid Brotli stream (RFC 7932): window bits 16, uncompressed
// meta-blocks of at most 64 KiB, then the empty last meta-block. Costs four
// bytes over the file for up to 64 KiB, four more for each further 64 KiB.
Bytes storeUncompressed(std::string_view plain);

}  // namespace orvalith::host
