// The coding a page file goes out in, chosen by the request's
// Accept-Encoding (RFC 9110, 12.5.3), read as a list of codings with
// parameters by Boost.Beast.
#pragma once

#include <string_view>

namespace orvalith::board {

enum class ContentCoding { identity, brotli, gzip };

// Which codings a file is kept in, beside its plain bytes.
struct CodingsKept {
  bool brotli = false;
  bool gzip = false;
};

// The kept coding the client accepts with the highest weight ("q"), Brotli
// before gzip at equal weights. None when the header is absent, accepts
// neither, or names plain bytes ("identity" or "*") with a higher weight; a
// client that refuses plain bytes as well gets them all the same.
ContentCoding chooseCoding(std::string_view acceptEncoding, CodingsKept kept);

// The Content-Encoding name of a coding ("br", "gzip"; "" for none).
std::string_view codingName(ContentCoding coding);

}  // namespace orvalith::board
