// The answer to a GET or HEAD of the page's files: the file in the coding
// the client accepts best, 304 when the client's copy (If-None-Match) is
// still the file, 404 for a path that names no file and is none of the
// page's addresses.
#pragma once

#include <string_view>

#include "board/http/page_files.h"

namespace orvalith::board {

struct PageAnswer {
  unsigned status = 404;  // 200, 304 or 404
  // The rest is for 200 and 304 alone.
  const PageFile* file = nullptr;
  ContentCoding coding = ContentCoding::identity;
  // The bytes sent: the file's in its coding for 200, none for 304.
  std::string_view body;

  std::string_view etag() const { return file->copy(coding).etag; }
  // Whether the file is kept in more than one coding, so that a cache must
  // tell requests apart by their Accept-Encoding.
  bool varies() const { return file->brotli || file->gzip; }
};

PageAnswer answerPage(const PageFiles& files, std::string_view path, std::string_view acceptEncoding,
                      std::string_view ifNoneMatch);

}  // namespace orvalith::board
