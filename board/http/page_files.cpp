/*
 * Loads a built page folder into memory and maps request paths to its files. The constructor walks
 * the folder once, types each file by its extension and hands it to pageFileOf, which hashes the
 * plain bytes and keeps Brotli and gzip copies only when they come out smaller. find decodes and
 * normalises a request path with insidePath, looks it up, and falls back to index.html for paths
 * that do not look like files. Only the constructor writes the map, so everything is built before
 * the first lookup.
 */
#include "board/http/page_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/hex_text.h"
#include "board/http/page_compression.h"
#include "board/signing.h"

namespace orvalith::board {

namespace {

constexpr std::uintmax_t MAX_FOLDER_BYTES = 64u << 20;

struct FileType {
  std::string_view extension;
  std::string_view contentType;
  bool text;  // worth compressing (images and fonts are compressed already)
};

FileType fileTypeOf(std::string_view name) {
  static constexpr FileType TYPES[] = {
      {".html", "text/html; charset=utf-8", true},
      {".js", "text/javascript; charset=utf-8", true},
      {".css", "text/css; charset=utf-8", true},
      {".webmanifest", "application/manifest+json", true},
      {".json", "application/json", true},
      {".svg", "image/svg+xml", true},
      {".png", "image/png", false},
      {".woff2", "font/woff2", false},
      {".woff", "font/woff", false},
  };
  // The extension runs from the last dot and counts only when no slash follows it: "a.b/c" has
  // none and is sent as application/octet-stream, uncompressed.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos) {
    for (const FileType& type : TYPES) {
      if (name.substr(dot) == type.extension) return type;
    }
  }
  return {"", "application/octet-stream", false};
}

// Whether a path inside the folder that names no file would name a file
// rather than one of the page's addresses.
bool looksLikeFile(std::string_view inside) {
  const std::size_t slash = inside.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? inside : inside.substr(slash + 1);
  // "assets/app.js" and "robots.txt" look like files; "play" and "" (the folder itself) do not,
  // and so get the page.
  return inside.starts_with("assets/") || last.find('.') != std::string_view::npos;
}

// The file as it is sent: its plain bytes and, for text, the compressed
// copies that are smaller; each with an entity tag from the plain bytes'
// hash and the coding.
PageFile pageFileOf(const std::string& name, std::string bytes) {
  const FileType type = fileTypeOf(name);
  PageFile file;
  file.contentType = std::string(type.contentType);
  file.cacheControl = name.starts_with("assets/") ? CACHE_IMMUTABLE : CACHE_REVALIDATE;
  file.page = name.ends_with(".html");
  // 24 hex digits of the SHA-256 of the plain bytes; each coding adds its own suffix, so no two
  // copies of one file share a tag.
  const std::string hash =
      sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())).substr(0, 24);
  if (type.text) {
    // A compressed copy no smaller than the plain bytes is dropped, and that coding then falls
    // back to the plain copy.
    if (std::string br = brotliCompressed(bytes); br.size() < bytes.size()) {
      file.brotli = PageCopy{std::move(br), '"' + hash + "-br\""};
    }
    if (std::string gz = gzipCompressed(bytes); gz.size() < bytes.size()) {
      file.gzip = PageCopy{std::move(gz), '"' + hash + "-gzip\""};
    }
  }
  file.plain = PageCopy{std::move(bytes), '"' + hash + '"'};
  return file;
}

// The path inside the folder that a request path names ("assets/x.js"), or
// nothing: bad percent escapes, a NUL, or ".." climbing out of the folder
// (no address of the page's, and no file).
std::optional<std::string> insidePath(std::string_view path) {
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      decoded += path[i];
      continue;
    }
    // Two hex digits must follow the percent sign: "%4" at the end, or "%zz", rejects the whole
    // path.
    if (i + 2 >= path.size()) return std::nullopt;
    const int hi = hexDigitValue(path[i + 1]);
    const int lo = hexDigitValue(path[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    decoded += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view rest = decoded;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Empty and "." parts are skipped and ".." drops the last kept part, so
    // "/assets/../index.html" gives "index.html" and "//a/./b" gives "a/b"; a ".." with nothing to
    // drop, as in "/../x", rejects the path.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string inside;
  for (const std::string_view part : parts) {
    if (!inside.empty()) inside += '/';
    inside += part;
  }
  return inside;
}

}  // namespace

PageFiles::PageFiles(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(dir) / "index.html", ec)) {
    throw std::runtime_error("--dist " + dir + " holds no index.html: build the page first (scripts/build-web.sh)");
  }
  std::uintmax_t total = 0;
  // Sizes are added up before each file is read, so a folder over the cap fails without reading
  // the file that crosses it.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    total += entry.file_size();
    if (total > MAX_FOLDER_BYTES) throw std::runtime_error("--dist " + dir + " holds more than 64 MiB");
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + entry.path().string());
    // generic_string joins with '/' on every platform, matching the keys insidePath builds.
    const std::string name = fs::relative(entry.path(), dir).generic_string();
    files_[name] = pageFileOf(name, std::move(bytes));
  }
  // A std::map never moves its nodes, so this pointer stays valid as long as files_ does.
  index_ = &files_.at("index.html");
}

const PageCopy& PageFile::copy(ContentCoding coding) const {
  // A coding whose copy was not kept falls back to the plain bytes.
  if (coding == ContentCoding::brotli && brotli) return *brotli;
  if (coding == ContentCoding::gzip && gzip) return *gzip;
  return plain;
}

const PageFile* PageFiles::find(std::string_view path) const {
  const std::optional<std::string> inside = insidePath(path);
  if (!inside) return nullptr;
  if (auto found = files_.find(*inside); found != files_.end()) return &found->second;
  return looksLikeFile(*inside) ? nullptr : index_;
}

}  // namespace orvalith::board
