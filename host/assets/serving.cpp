/*
 * Answers the web view's requests from the asset table. serveRequest resolves the path to an entry
 * and decompresses it. It takes the content type from the entry's path or from its first bytes.
 * For HTML entries it adds a policy built from the compiled directives, with the table's
 * shell-script hashes joined to script-src. Nothing is kept between calls.
 */
#include "host/assets/serving.h"

#include <cstring>

namespace orvalith::host {

namespace {

constexpr std::string_view PAGE = "/index.html";

// The length test comes first, so a body shorter than the magic is never read past its end.
bool startsWith(std::span<const unsigned char> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

}  // namespace

const AssetEntry* resolveRequest(const AssetTable& table, std::string_view requestPath) {
  // The request's path without the "/" that begins every URL path; the
  // candidates put one back.
  std::string_view path = requestPath;
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.ends_with('/')) path.remove_suffix(1);
  // Both "/" and "" end up here and are answered with the page.
  if (path.empty()) path = "index.html";
  std::string candidate;
  candidate.reserve(path.size() + PAGE.size() + 1);
  // For "/scores/" the path is "scores", and the candidates are "/scores", "/scores.html" and
  // "/scores/index.html"; only one trailing slash is dropped.
  for (std::string_view suffix : {std::string_view{}, std::string_view{".html"}, PAGE}) {
    candidate.clear();
    candidate.push_back('/');
    candidate.append(path);
    candidate.append(suffix);
    if (const AssetEntry* entry = findAsset(table, candidate)) return entry;
  }
  // Any path that matches nothing gets the page itself instead of an error.
  return findAsset(table, PAGE);
}

std::string_view contentTypeOf(std::string_view path, std::span<const unsigned char> plain) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  // PNG and font files are recognised by their leading bytes whatever their names, but a manifest
  // only by its extension.
  if (startsWith(plain, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (startsWith(plain, "wOFF") || startsWith(plain, "wOF2")) return "application/font-woff";
  if (path.ends_with(".webmanifest")) return "application/manifest+json";
  return "application/octet-stream";
}

std::string pagePolicy(std::span<const PolicyDirective> base, const AssetTable& table) {
  std::string policy;
  for (const PolicyDirective& d : base) {
    if (!policy.empty()) policy += "; ";
    policy.append(d.name).append(" ").append(d.sources);
    if (d.name == "script-src") {
      // The hashes go only to a directive named exactly script-src; a base without one carries no
      // hashes at all.
      for (std::size_t i = 0; i < table.shellScriptCount; ++i) policy.append(" ").append(table.shellScripts[i].hashSource);
    }
  }
  return policy;
}

AssetResponse serveRequest(const AssetTable& table, std::span<const PolicyDirective> policy,
                           std::string_view requestPath) {
  AssetResponse response;
  const AssetEntry* entry = resolveRequest(table, requestPath);
  // A table without "/index.html" and a stream that fails to decompress both get the 500 answer
  // below.
  auto plain = entry ? decompressAsset(*entry) : std::nullopt;
  if (!plain) {
    static constexpr std::string_view DAMAGED = "orvalith: this file of the program is damaged; reinstall it.\n";
    response.status = 500;
    response.contentType = "text/plain";
    response.body.assign(DAMAGED.begin(), DAMAGED.end());
    return response;
  }
  response.contentType = contentTypeOf(entry->path, *plain);
  response.body = std::move(*plain);
  // The resolved entry's path decides, so "/scores" answered from "/scores.html" gets the policy
  // too.
  if (entry->path.ends_with(".html")) response.contentPolicy = pagePolicy(policy, table);
  return response;
}

}  // namespace orvalith::host
