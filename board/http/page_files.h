// The page (the built dist/ folder) that the board serves beside its API,
// so that the page and the board share one origin and the page's content
// policy, whose 'self' then covers the board, needs no new source. The files
// are read once at start-up, and the text ones (the module, the style sheet,
// the page, the offline worker, the manifest) compressed then with Brotli
// and gzip, so that no request waits on a compressor.
//
// A path that names a file gets that file. One that names none gets the
// page when it could be one of the page's own addresses ("/", "/play"), and
// nothing (404) when it looks like a file's (a last part with a dot, as in
// "/robots.txt", or anything under "/assets/"), so that a missing script or
// image is not answered with HTML.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "board/http/content_coding.h"

namespace orvalith::board {

// The page's content policy, sent with the page.
inline constexpr std::string_view PAGE_POLICY =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
    "font-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://quorla.com";

// The files under assets/ carry a hash of their bytes in their names (the
// page's build makes a new name for new bytes): a copy never goes stale.
inline constexpr std::string_view CACHE_IMMUTABLE = "public, max-age=31536000, immutable";
// Every other file keeps its name across releases: a copy is checked
// (If-None-Match) before each use.
inline constexpr std::string_view CACHE_REVALIDATE = "no-cache";

// One coding of a file: its bytes and their entity tag (quoted).
struct PageCopy {
  std::string bytes;
  std::string etag;
};

struct PageFile {
  std::string contentType;
  std::string_view cacheControl;
  bool page = false;  // HTML: sent with the content policy
  PageCopy plain;
  // Kept only when smaller than the plain bytes.
  std::optional<PageCopy> brotli, gzip;

  CodingsKept codingsKept() const { return {brotli.has_value(), gzip.has_value()}; }
  const PageCopy& copy(ContentCoding coding) const;
};

class PageFiles {
 public:
  // Reads every file under dir. Throws std::runtime_error when dir holds no
  // index.html, or more than 64 MiB.
  explicit PageFiles(const std::string& dir);

  // The file a request path (percent-encoded, without its query) names
  // inside the folder, the page, or null (see above).
  const PageFile* find(std::string_view path) const;

 private:
  std::map<std::string, PageFile, std::less<>> files_;  // by path inside the folder
  const PageFile* index_ = nullptr;
};

}  // namespace orvalith::board
