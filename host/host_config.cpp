/*
 * Builds the host's configuration from compiled data and the graphics probe, and sorts addresses
 * for the window. buildHostConfig throws when the table lacks "/index.html", the entry every
 * unmatched request falls back to. A missing or undecodable icon only leaves windowIcon empty.
 * decideNavigation checks the host's own origin first, then the maker's site, then blobs of the
 * host's origin.
 */
#include "host/host_config.h"

#include <stdexcept>
#include <string>

#include "host/graphics_probe.h"

namespace orvalith::host {

namespace {

// An address "prefix" followed by nothing or by a path, query or fragment, so
// that "https://quorla.com.example" or "https://quorla.com@example" never
// pass for the maker's site.
bool under(std::string_view uri, std::string_view prefix) {
  if (!uri.starts_with(prefix)) return false;
  if (uri.size() == prefix.size()) return true;
  const char next = uri[prefix.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace

HostConfig buildHostConfig() {
  HostConfig config;
  config.contentPolicy = compiledContentPolicy();
  config.window.hardwareAcceleration = graphicsProcessor();
  config.assets = &compiledAssetTable();
  if (!findAsset(*config.assets, "/index.html")) throw std::runtime_error("the asset table has no /index.html");
  if (const AssetEntry* icon = findAsset(*config.assets, "/icon-512.png")) {
    if (auto png = decompressAsset(*icon)) config.windowIcon = std::move(*png);
  }
#ifndef NDEBUG
  // Developer tools are switched on only in builds without NDEBUG.
  config.developerTools = true;
#endif
  return config;
}

Navigation decideNavigation(const HostConfig& config, std::string_view uri) {
  std::string origin;
  origin.append(config.scheme).append("://").append(config.originHost);
  if (under(uri, origin)) return Navigation::Allow;
  if (under(uri, config.makerSite)) return Navigation::OpenInBrowser;
  // A blob address carries its creator's origin after "blob:", so only blobs made under the host's
  // own origin match.
  if (under(uri, "blob:" + origin)) return Navigation::Download;
  return Navigation::Refuse;
}

}  // namespace orvalith::host
