// Where the window may go: its own origin stays inside, its own Blobs are
// downloaded, the maker's https pages go to the desktop's browser, everything
// else is refused.
#include <gtest/gtest.h>

#include "host/host_config.h"

namespace orvalith::host {
namespace {

// The app's own scheme stays inside only when the host is exactly "app", whatever path, query or
// fragment follows. The host "apple", or userinfo before '@', is refused. The maker's site goes to
// the browser only over https on the default port with the exact host, so http, a longer host,
// userinfo or an explicit port are refused. A blob downloads only when its origin is the app's
// own. Everything else, the empty string included, is refused.
TEST(DecideNavigation, OnlyTheOwnOriginStaysOnlyItsBlobsDownloadAndOnlyTheMakersHttpsSiteLeaves) {
  const HostConfig config = buildHostConfig();
  struct Case {
    std::string_view uri;
    Navigation verdict;
  };
  const Case cases[] = {
      {"orvalith://app/index.html", Navigation::Allow},
      {"orvalith://app", Navigation::Allow},
      {"orvalith://app/assets/x.js?v=1#top", Navigation::Allow},
      {"orvalith://apple/index.html", Navigation::Refuse},
      {"orvalith://app@evil/index.html", Navigation::Refuse},
      {"https://quorla.com", Navigation::OpenInBrowser},
      {"https://quorla.com/privacy/", Navigation::OpenInBrowser},
      {"https://quorla.com/terms/", Navigation::OpenInBrowser},
      {"https://quorla.com?ref=game", Navigation::OpenInBrowser},
      {"http://quorla.com/privacy/", Navigation::Refuse},
      {"https://quorla.com.evil.example/", Navigation::Refuse},
      {"https://quorla.com@evil.example/", Navigation::Refuse},
      {"https://quorla.com:8443/", Navigation::Refuse},
      {"https://example.com/", Navigation::Refuse},
      {"file:///etc/passwd", Navigation::Refuse},
      {"blob:orvalith://app/5f0c6c1e-8a4e-4a7e-9d55-0c1f3f0d2a11", Navigation::Download},
      {"blob:orvalith://apple/5f0c6c1e", Navigation::Refuse},
      {"blob:https://example.com/5f0c6c1e", Navigation::Refuse},
      {"blob:null/5f0c6c1e", Navigation::Refuse},
      {"javascript:alert(1)", Navigation::Refuse},
      {"", Navigation::Refuse},
  };
  // The URI is streamed with each failure so the message names the case.
  for (const Case& c : cases) EXPECT_EQ(decideNavigation(config, c.uri), c.verdict) << c.uri;
}

// The icon bytes come from the asset table. The size check covers the eight-byte PNG signature
// before its second byte is read.
TEST(HostConfig, CarriesTheIconArtworkFromTheTable) {
  const HostConfig config = buildHostConfig();
  ASSERT_GE(config.windowIcon.size(), 8u);
  EXPECT_EQ(config.windowIcon[1], 'P');  // PNG signature
}

}  // namespace
}  // namespace orvalith::host
