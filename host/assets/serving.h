// How a request of the web view to the host's own origin is answered from the
// asset table: which entry, with which content type and, for the page, which
// content policy. Pure C++: the shell (shell/) only carries the answer over.
//
// Who calls: the shell, once per request, on its main thread; the functions
// keep no state.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets/asset_table.h"

namespace orvalith::host {

// One directive of a content policy: its name and its sources, separated by
// single spaces.
struct PolicyDirective {
  std::string_view name;
  std::string_view sources;
};

// The page's content policy compiled into this program by the build step,
// from the one file the page server reads too (web/content_policy.txt).
std::span<const PolicyDirective> compiledContentPolicy();

struct AssetResponse {
  int status = 200;
  std::string contentType;
  std::vector<unsigned char> body;
  // The content policy to attach; empty for every answer but the page's.
  std::string contentPolicy;
};

// The entry a request path ("/" and the rest of the URL's path) is answered
// with: the path itself (one trailing slash removed; nothing left means
// "index.html"), then the path with ".html", then with "/index.html", and
// finally "/index.html". Null only for a table without "/index.html".
const AssetEntry* resolveRequest(const AssetTable& table, std::string_view requestPath);

// The content type of a served file: by name for the page, scripts and style
// sheets, by content for PNG images and web fonts.
std::string_view contentTypeOf(std::string_view path, std::span<const unsigned char> plain);

// The policy attached to the page: base, written "name sources; ...", with the
// table's shell script hashes added to the script sources.
std::string pagePolicy(std::span<const PolicyDirective> base, const AssetTable& table);

// The whole answer to one request. An entry that does not decompress is
// answered with status 500 and a short plain-text explanation.
AssetResponse serveRequest(const AssetTable& table, std::span<const PolicyDirective> policy,
                           std::string_view requestPath);

}  // namespace orvalith::host
