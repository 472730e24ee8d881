// The page as the board serves it, over real sockets: its text files in the
// coding the client accepts best, hashed assets cached for good and the rest
// checked again (304 when unchanged), 404 for a missing file and the page
// for the page's own addresses.
#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/board/board_process.h"

namespace orvalith::board {
namespace {

using testing::BoardProcess;
using testing::HttpReply;
using testing::httpRequest;

// Decodes into a 1 MiB buffer. A body that fails to decode, or whose output would not fit, gives
// the marker text instead. The marker then fails the comparison against the file with a readable
// value.
std::string brotliDecoded(const std::string& bytes) {
  std::string out(1 << 20, '\0');
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                              reinterpret_cast<std::uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS) {
    return "(not Brotli)";
  }
  // size now holds the decoded length, so the buffer is cut to it.
  out.resize(size);
  return out;
}

// Uses the same 1 MiB limit. inflate with Z_FINISH must reach the stream's end in one call,
// otherwise (bad data or output too large) the marker is returned.
std::string gzipDecoded(const std::string& bytes) {
  std::string out(1 << 20, '\0');
  z_stream z{};
  inflateInit2(&z, 15 + 16);  // a gzip member, nothing else
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "(not gzip)";
}

// The body as the client reads it, by its Content-Encoding.
std::string decodedBody(HttpReply& reply) {
  // A missing header reads as empty, meaning the body went out as is. Any coding other than br or
  // gzip yields a marker, so the failure shows the coding.
  const std::string coding = reply.headers["Content-Encoding"];
  if (coding == "br") return brotliDecoded(reply.body);
  if (coding == "gzip") return gzipDecoded(reply.body);
  return coding.empty() ? reply.body : "(unknown coding " + coding + ")";
}

// All tests share one server process, started once in SetUpTestSuite and stopped in
// TearDownTestSuite. The file contents kept in the static fields are what the tests compare bodies
// against.
class BoardPage : public ::testing::Test {
 protected:
  // One server for the suite, on a small page folder shaped like the built
  // one: a module, a font, the page, its worker and manifest.
  static void SetUpTestSuite() {
    // The process id keeps parallel runs apart. Removing first clears anything an earlier run with
    // the same id left.
    folder_ = std::filesystem::temp_directory_path() / ("orvalith-page-serving-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    const auto dist = folder_ / "dist";
    std::filesystem::create_directories(dist / "assets");
    // The page names the module by its hashed path, the same file written under assets below.
    page_ = "<!doctype html><title>orvalith</title><script type=module src=/assets/index-Ab12.js></script>";
    for (int i = 0; i < 40; ++i) page_ += "<p>line " + std::to_string(i) + "</p>";
    // About three thousand short, repetitive lines, so the encoding test can require a compressed
    // copy under a third of the file's size.
    for (int i = 0; i < 3000; ++i) module_ += "export const value" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
    for (int i = 0; i < 4096; ++i) font_ += static_cast<char>((i * 2654435761u) >> 24);
    std::ofstream(dist / "index.html") << page_;
    std::ofstream(dist / "assets" / "index-Ab12.js") << module_;
    // Binary mode writes the font's bytes to disk unchanged.
    std::ofstream(dist / "assets" / "font-Cd34.woff2", std::ios::binary) << font_;
    std::ofstream(dist / "sw.js") << "self.addEventListener('fetch', () => {});";
    std::ofstream(dist / "manifest.webmanifest") << R"({"name": "orvalith", "start_url": "./"})";
    server_ = std::make_unique<BoardProcess>(std::vector<std::string>{
        "--dist", dist.string(), "--secret-file", (folder_ / "secret").string(), "--db",
        "sqlite:" + (folder_ / "board.sqlite").string()});
  }
  static void TearDownTestSuite() {
    // The server is destroyed before the folder it was given is deleted.
    server_.reset();
    std::filesystem::remove_all(folder_);
  }
  // A server that failed to start fails each test here, with its output, instead of failing every
  // request.
  void SetUp() override { ASSERT_TRUE(server_->listening()) << server_->output(); }

  // Sends one request to the shared server; headers default to none and the method to GET.
  static HttpReply get(const std::string& target, std::vector<std::pair<std::string, std::string>> headers = {},
                       const std::string& method = "GET") {
    return httpRequest(server_->port(), method, target, headers);
  }

  static inline std::filesystem::path folder_;
  static inline std::unique_ptr<BoardProcess> server_;
  static inline std::string page_, module_, font_;
};

TEST_F(BoardPage, TextGoesOutInTheCodingTheClientAcceptsBest) {
  struct Case {
    const char* acceptEncoding;  // null: no header
    const char* coding;          // the Content-Encoding sent, "" for none
  };
  // Among equal weights br wins over gzip, and q=0 refuses a coding. Higher q wins, so gzip;q=0.5
  // against br;q=0.8 gives br, and * allows br. deflate alone gives no coding, and so does
  // br;q=0.5 with identity, whose implied weight of 1 is above 0.5.
  const Case cases[] = {
      {"br", "br"},
      {"gzip", "gzip"},
      {nullptr, ""},
      {"gzip, deflate, br, zstd", "br"},
      {"br;q=0, gzip", "gzip"},
      {"gzip;q=0.5, br;q=0.8", "br"},
      {"br;q=0.2, gzip;q=0.9", "gzip"},
      {"*", "br"},
      {"deflate", ""},
      {"br;q=0.5, identity", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (c.acceptEncoding) headers.emplace_back("Accept-Encoding", c.acceptEncoding);
    HttpReply module = get("/assets/index-Ab12.js", headers);
    const std::string what = c.acceptEncoding ? c.acceptEncoding : "(no Accept-Encoding)";
    // ASSERT stops the test at the first case that is not 200, since the checks below need a body.
    ASSERT_EQ(module.status, 200u) << what;
    EXPECT_EQ(module.headers["Content-Encoding"], c.coding) << what;
    EXPECT_EQ(module.headers["Vary"], "Accept-Encoding") << what;
    EXPECT_EQ(module.headers["Content-Type"], "text/javascript; charset=utf-8") << what;
    // Whatever the coding, the decoded body must be the module byte for byte.
    EXPECT_EQ(decodedBody(module), module_) << what;
    if (*c.coding) {
      // Only coded replies are held to the size bound; the uncoded one is the file itself.
      EXPECT_LT(module.body.size(), module_.size() / 3) << what;
    }
    // A HEAD with the same Accept-Encoding must announce the length of the coded body the GET
    // sent, not the file's length.
    EXPECT_EQ(get("/assets/index-Ab12.js", headers, "HEAD").headers["Content-Length"],
              std::to_string(module.body.size()))
        << what;
  }
  // The page itself is compressed too; a font, compressed already, is not.
  HttpReply page = get("/", {{"Accept-Encoding", "gzip"}});
  EXPECT_EQ(page.headers["Content-Encoding"], "gzip");
  EXPECT_EQ(decodedBody(page), page_);
  // Although the client accepts both codings, the font goes out as is and without Vary.
  HttpReply font = get("/assets/font-Cd34.woff2", {{"Accept-Encoding", "br, gzip"}});
  EXPECT_EQ(font.headers.count("Content-Encoding"), 0u);
  EXPECT_EQ(font.headers.count("Vary"), 0u);
  EXPECT_EQ(font.body, font_);
}

TEST_F(BoardPage, HashedAssetsAreKeptForGoodTheRestCheckedAgain) {
  // Hashed names under /assets are cached for a year (31536000 seconds) and marked immutable. The
  // page, its other address, the worker and the manifest must be revalidated each time.
  const std::pair<const char*, const char*> cases[] = {
      {"/assets/index-Ab12.js", "public, max-age=31536000, immutable"},
      {"/assets/font-Cd34.woff2", "public, max-age=31536000, immutable"},
      {"/", "no-cache"},
      {"/index.html", "no-cache"},
      {"/sw.js", "no-cache"},
      {"/manifest.webmanifest", "no-cache"},
  };
  for (const auto& [path, cacheControl] : cases) {
    HttpReply reply = get(path, {{"Accept-Encoding", "br"}});
    EXPECT_EQ(reply.status, 200u) << path;
    EXPECT_EQ(reply.headers["Cache-Control"], cacheControl) << path;
    // The tag starts with a quote, so it is a strong tag and not a W/ one.
    EXPECT_TRUE(reply.headers["ETag"].starts_with('"')) << path;
  }
}

TEST_F(BoardPage, AnUnchangedCopyIsAnswered304ForItsOwnCoding) {
  HttpReply first = get("/", {{"Accept-Encoding", "br"}});
  const std::string etag = first.headers["ETag"];
  ASSERT_FALSE(etag.empty());
  // Tags are per coding: the gzip copy of the page has another tag, while any page address shares
  // the page's tag.
  EXPECT_NE(get("/", {{"Accept-Encoding", "gzip"}}).headers["ETag"], etag) << "each coding has its own tag";
  EXPECT_EQ(get("/some/where", {{"Accept-Encoding", "br"}}).headers["ETag"], etag) << "the page at any address";

  struct Case {
    std::string ifNoneMatch, acceptEncoding;
    unsigned status;
  };
  // A match is the exact tag, its W/ form, one entry of a list, or *. The full page goes out
  // instead for the br tag sent with gzip or no Accept-Encoding, for an unknown tag, or for the
  // tag with x added before its closing quote ("abc" becomes "abcx").
  const Case cases[] = {
      {etag, "br", 304},
      {"W/" + etag, "br", 304},
      {"\"old\", " + etag, "br", 304},
      {"*", "br", 304},
      {etag, "gzip", 200},  // the client holds the Brotli copy, not the gzip one
      {etag, "", 200},
      {"\"old\"", "br", 200},
      {etag.substr(0, etag.size() - 1) + "x\"", "br", 200},
  };
  for (const Case& c : cases) {
    HttpReply reply = get("/", {{"If-None-Match", c.ifNoneMatch}, {"Accept-Encoding", c.acceptEncoding}});
    EXPECT_EQ(reply.status, c.status) << c.ifNoneMatch << " / " << c.acceptEncoding;
    // The checks below apply to 304 replies only.
    if (c.status != 304) continue;
    // A 304 has no body and no Content-Length, but it repeats the tag and the caching headers.
    EXPECT_EQ(reply.body, "");
    EXPECT_EQ(reply.headers.count("Content-Length"), 0u);
    EXPECT_EQ(reply.headers["ETag"], etag);
    EXPECT_EQ(reply.headers["Cache-Control"], "no-cache");
    EXPECT_EQ(reply.headers["Vary"], "Accept-Encoding");
  }

  // A 304 leaves the connection ready for the next request.
  const std::string both = testing::rawExchange(
      server_->port(), "GET / HTTP/1.1\r\nHost: a\r\nAccept-Encoding: br\r\nIf-None-Match: " + etag +
                           "\r\n\r\nGET /sw.js HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
  // Both replies come back on the one connection: the 304 first, then the worker with its body
  // last. Connection: close on the second request ends the exchange.
  EXPECT_TRUE(both.starts_with("HTTP/1.1 304")) << both;
  EXPECT_NE(both.find("HTTP/1.1 200"), std::string::npos) << both;
  EXPECT_TRUE(both.ends_with("self.addEventListener('fetch', () => {});")) << both;
}

// A file is unknown if its case differs (APP.JS), if its hash is unknown, if it has a bad escape
// or if it climbs out with "..". Each is tried with GET and HEAD, and the plain-text 404 carries
// no Content-Security-Policy.
TEST_F(BoardPage, MissingFilesAre404AndThePagesAddressesGetThePage) {
  for (const char* path : {"/robots.txt", "/assets/APP.JS", "/assets/index-Zz99.js", "/assets/later", "/favicon.ico",
                           "/%zz", "/../etc/passwd"}) {
    for (const char* method : {"GET", "HEAD"}) {
      HttpReply reply = get(path, {}, method);
      EXPECT_EQ(reply.status, 404u) << method << " " << path;
      EXPECT_EQ(reply.headers["Content-Type"], "text/plain; charset=utf-8") << path;
      EXPECT_EQ(reply.headers.count("Content-Security-Policy"), 0u) << path;
    }
  }
  // Addresses that are not files get the page itself with its Content-Security-Policy, including
  // one with a query and /assets without a slash.
  for (const char* path : {"/", "/play", "/daily/today?from=share", "/assets"}) {
    HttpReply reply = get(path);
    EXPECT_EQ(reply.status, 200u) << path;
    EXPECT_EQ(reply.body, page_) << path;
    EXPECT_EQ(reply.headers["Content-Type"], "text/html; charset=utf-8") << path;
    EXPECT_EQ(reply.headers["Cache-Control"], "no-cache") << path;
    EXPECT_NE(reply.headers["Content-Security-Policy"].find("default-src 'self'"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace orvalith::board
