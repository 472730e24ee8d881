// The page (the built dist/ folder) that the board serves beside its API,
// so that the page and the board share one origin and the page's content
// policy, whose 'self' then covers the board, needs no new source. The files
// are read once at start-up; every path that names no file gets the page,
// as the game's own static server does (tools/serve.mjs).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace orvalith::board {

// The page's content policy, sent with the page.
inline constexpr std::string_view PAGE_POLICY =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
    "font-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://quorla.com";

struct PageFile {
  std::string contentType;
  std::string bytes;
  bool page = false;  // HTML: sent with the content policy
};

class PageFiles {
 public:
  // Reads every file under dir. Throws std::runtime_error when dir holds no
  // index.html, or more than 64 MiB.
  explicit PageFiles(const std::string& dir);

  // The file a request path (percent-encoded, without its query) names
  // inside the folder, or the page.
  const PageFile& find(std::string_view path) const;

 private:
  std::map<std::string, PageFile, std::less<>> files_;  // by path inside the folder
  const PageFile* index_ = nullptr;
};

}  // namespace orvalith::board
