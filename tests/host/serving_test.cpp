// How requests are answered: which entry, its content type, and the policy
// that only the page carries.
#include <gtest/gtest.h>

#include <glib.h>

#include <string>

#include "host/assets/serving.h"
#include "host/host_config.h"

namespace orvalith::host {
namespace {

using namespace std::literals;

// Every test here serves from the one compiled table.
const AssetTable& table() { return compiledAssetTable(); }

// A path that names no entry falls back to the page, so resolution never gives nullptr in these
// cases. "" and "/" give the page, and "/index" gains ".html". Exactly one trailing slash is
// dropped: "/sw.js/" hits and "/sw.js//" does not. Matching keeps letter case, so "/Index.html"
// also falls back rather than matching. A query, "..", a leading double slash or an embedded NUL
// is neither stripped nor resolved, so each falls back.
TEST(ServeRequest, PathsResolveToTheirEntryOrFallBackToThePage) {
  struct Case {
    std::string_view request;
    std::string_view entry;
  };
  const Case cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/index", "/index.html"},  // the ".html" rule
      {"/assets/", "/index.html"},
      {"/assets", "/index.html"},
      {"/sw.js", "/sw.js"},
      {"/sw.js/", "/sw.js"},  // one trailing slash is dropped
      {"/sw.js//", "/index.html"},
      {"//sw.js", "/index.html"},
      {"/assets/index-CrsF42AR.js", "/assets/index-CrsF42AR.js"},
      {"/ASSETS/INDEX-CRSF42AR.JS", "/index.html"},  // letter case counts
      {"/Index.html", "/index.html"},
      {"/icon-512.png?x=1", "/index.html"},
      {"/../icon-512.png", "/index.html"},
      {"/no/such/file", "/index.html"},
      {"/manifest", "/index.html"},
      {"/sw.js\0"sv, "/index.html"},
  };
  for (const Case& c : cases) {
    const AssetEntry* entry = resolveRequest(table(), c.request);
    // ASSERT ends the test on a null entry so the next line never dereferences it.
    ASSERT_NE(entry, nullptr) << c.request;
    EXPECT_EQ(entry->path, c.entry) << c.request;
  }
}

// The root, the page and an unknown path must all give status 200, text/html, the page's bytes and
// the page's policy. The title check ties the body to the real page rather than to any HTML.
TEST(ServeRequest, RootAndPageGiveTheSameBytesWithThePolicy) {
  const HostConfig config = buildHostConfig();
  const AssetResponse root = serveRequest(table(), config.contentPolicy, "/");
  const AssetResponse page = serveRequest(table(), config.contentPolicy, "/index.html");
  const AssetResponse fallback = serveRequest(table(), config.contentPolicy, "/somewhere/else");
  for (const AssetResponse* r : {&root, &page, &fallback}) {
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->contentType, "text/html");
    EXPECT_EQ(r->body, page.body);
    EXPECT_EQ(r->contentPolicy, page.contentPolicy);
  }
  EXPECT_NE(std::string(page.body.begin(), page.body.end()).find("<title>orvalith - a quorla game</title>"),
            std::string::npos);
}

// Every file other than the page gets its own type and an empty policy, so the policy travels only
// with the page. The woff and woff2 fonts share one type.
TEST(ServeRequest, ContentTypesAndNoPolicyForFilesOtherThanThePage) {
  const HostConfig config = buildHostConfig();
  struct Case {
    std::string_view path;
    std::string_view type;
  };
  const Case cases[] = {
      {"/assets/index-CrsF42AR.js", "text/javascript"},
      {"/sw.js", "text/javascript"},
      {"/assets/index-C0A3utCt.css", "text/css"},
      {"/icon-192.png", "image/png"},
      {"/icon-512.png", "image/png"},
      {"/assets/fredoka-latin-600-normal-C4zohCW5.woff2", "application/font-woff"},
      {"/assets/fredoka-latin-700-normal-C8FeHd3X.woff", "application/font-woff"},
      {"/manifest.webmanifest", "application/manifest+json"},
  };
  for (const Case& c : cases) {
    const AssetResponse r = serveRequest(table(), config.contentPolicy, c.path);
    EXPECT_EQ(r.status, 200) << c.path;
    EXPECT_EQ(r.contentType, c.type) << c.path;
    EXPECT_EQ(r.contentPolicy, "") << c.path;
  }
}

TEST(ContentTypeOf, FontsAndImagesAreKnownByContentNotName) {
  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0};
  const unsigned char woff[] = {'w', 'O', 'F', 'F', 0};
  const unsigned char woff2[] = {'w', 'O', 'F', '2', 0};
  const unsigned char text[] = {'h', 'i'};
  EXPECT_EQ(contentTypeOf("/a.bin", png), "image/png");
  EXPECT_EQ(contentTypeOf("/a.bin", woff), "application/font-woff");
  EXPECT_EQ(contentTypeOf("/a.bin", woff2), "application/font-woff");
  EXPECT_EQ(contentTypeOf("/a.png", text), "application/octet-stream");
  EXPECT_EQ(contentTypeOf("/a.html", png), "text/html");
}

// The two shell-script hash sources, joined by one space, go into script-src after
// 'wasm-unsafe-eval'. The rest of the configured policy stays as it is.
TEST(PagePolicy, IsTheConfiguredPolicyWithTheShellScriptHashesInScriptSources) {
  const HostConfig config = buildHostConfig();
  ASSERT_EQ(table().shellScriptCount, 2u);
  const std::string hashes =
      std::string(table().shellScripts[0].hashSource) + " " + std::string(table().shellScripts[1].hashSource);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string_view h = table().shellScripts[i].hashSource;
    EXPECT_TRUE(h.starts_with("'sha256-") && h.ends_with("='")) << h;
    // 8 is the length of "'sha256-" and 1 is the closing quote, so each source is 53 characters.
    EXPECT_EQ(h.size(), 8u + 44u + 1u) << h;  // 32 bytes are 44 Base64 characters
  }
  EXPECT_EQ(pagePolicy(config.contentPolicy, table()),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' " + hashes +
                "; style-src 'self'; img-src 'self' data: blob:; font-src 'self'; connect-src 'self' "
                "https://quorla.com");
}

// Recomputes each hash with GLib's SHA-256 over the script text and encodes it in Base64. Editing
// a shell script without rebuilding the table makes the stored source differ and fails here.
TEST(PagePolicy, EachHashIsTheDigestOfTheScriptTheShellInjects) {
  for (std::size_t i = 0; i < table().shellScriptCount; ++i) {
    const ShellScript& s = table().shellScripts[i];
    guint8 digest[32];
    // `length` passes in the buffer size and receives the digest length that Base64 encodes.
    gsize length = sizeof digest;
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(sum, reinterpret_cast<const guchar*>(s.text.data()), static_cast<gssize>(s.text.size()));
    g_checksum_get_digest(sum, digest, &length);
    g_checksum_free(sum);
    gchar* base64 = g_base64_encode(digest, length);
    EXPECT_EQ(s.hashSource, "'sha256-" + std::string(base64) + "'");
    // g_base64_encode allocates its result, so it is freed with g_free after the comparison.
    g_free(base64);
  }
}

}  // namespace
}  // namespace orvalith::host
