#include "board/http/page_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/hex_text.h"

namespace orvalith::board {

namespace {

constexpr std::uintmax_t MAX_FOLDER_BYTES = 64u << 20;

std::string_view contentTypeOf(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> TYPES[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
  };
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos) {
    for (const auto& [ext, type] : TYPES) {
      if (name.substr(dot) == ext) return type;
    }
  }
  return "application/octet-stream";
}

// The path inside the folder that a request path names ("assets/x.js"), or
// nothing: bad percent escapes, a NUL, or ".." climbing out of the folder.
std::optional<std::string> insidePath(std::string_view path) {
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      decoded += path[i];
      continue;
    }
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
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    total += entry.file_size();
    if (total > MAX_FOLDER_BYTES) throw std::runtime_error("--dist " + dir + " holds more than 64 MiB");
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + entry.path().string());
    const std::string name = fs::relative(entry.path(), dir).generic_string();
    const std::string_view type = contentTypeOf(name);
    files_[name] = PageFile{std::string(type), std::move(bytes), name.ends_with(".html")};
  }
  index_ = &files_.at("index.html");
}

const PageFile& PageFiles::find(std::string_view path) const {
  if (const std::optional<std::string> inside = insidePath(path)) {
    if (auto found = files_.find(*inside); found != files_.end()) return found->second;
  }
  return *index_;
}

}  // namespace orvalith::board
