// The board's rules that need no database: the player's fields, tickets,
// rate limits, the API's routes and the page's paths.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <fstream>
#include <optional>
#include <string>

#include "board/api_route.h"
#include "board/http/page_files.h"
#include "board/player_fields.h"
#include "board/rate_limiter.h"
#include "board/secret_file.h"
#include "board/ticket.h"
#include "tests/board/board_fixture.h"

namespace orvalith::board {
namespace {

using testing::NOON;

// Each case pairs a raw name with the name expected back, or null when checkPlayerName must refuse
// it and fill error. The sixteen- and seventeen-letter cases put the length limit between 16 and
// 17 characters. Tabs, angle brackets and non-ASCII letters are all refused, while apostrophes,
// dashes, underscores, dots and inner spaces are kept.
TEST(PlayerFields, NamesAreTrimmedAndCheckedIdsAreLowerCased) {
  struct Case {
    const char* raw;
    const char* name;  // null: refused
  };
  const Case cases[] = {
      {"Lyra", "Lyra"},
      {"  Kael the 2nd ", "Kael the 2nd"},
      {"O'Brien-_.x", "O'Brien-_.x"},
      {"abcdefghijklmnop", "abcdefghijklmnop"},  // 16
      {"abcdefghijklmnopq", nullptr},            // 17
      {"   ", nullptr},
      {"", nullptr},
      {"<b>", nullptr},
      {"a\tb", nullptr},
      {"Zo\xc3\xab", nullptr},  // letters beyond ASCII
  };
  // For a refused name only the error is checked. The name out-parameter is not looked at after a
  // refusal.
  for (const Case& c : cases) {
    std::string name, error;
    const bool ok = checkPlayerName(c.raw, name, error);
    EXPECT_EQ(ok, c.name != nullptr) << c.raw;
    if (c.name)
      EXPECT_EQ(name, c.name);
    else
      EXPECT_FALSE(error.empty());
  }
  // A player id must be exactly 32 hex digits. Upper-case digits are taken and handed back
  // lower-cased. Thirty-one digits, or one character that is not hex, is refused.
  std::string id, error;
  EXPECT_TRUE(checkPlayerId("0123456789ABCDEFabcdef0123456789", id, error));
  EXPECT_EQ(id, "0123456789abcdefabcdef0123456789");
  EXPECT_FALSE(checkPlayerId("0123456789abcdefabcdef012345678", id, error));   // 31
  EXPECT_FALSE(checkPlayerId("0123456789abcdefabcdef012345678g", id, error));  // not hex
}

// Tickets are signed with a 32-byte key of all sevens. A second signer keyed with all eights must
// reject them, so a ticket holds only under the key that signed it.
TEST(Tickets, ASignedTicketIsTakenUntilItExpiresAndNothingElseIs) {
  const TicketSigner signer(std::vector<std::uint8_t>(32, 7));
  const std::string text = signer.issue(NOON);
  Ticket t;
  // check fills t from the text. Signing t again must give back the exact same text, so signing a
  // given ticket is repeatable.
  ASSERT_EQ(signer.check(text, NOON, t), TicketFault::None);
  EXPECT_EQ(t.issuedMs, NOON);
  EXPECT_EQ(t.id.size(), 32u);
  EXPECT_EQ(signer.sign(t), text);
  // Two tickets issued in the same millisecond still differ, so their ids, not their issue times,
  // keep them apart.
  EXPECT_NE(signer.issue(NOON), text) << "every ticket has its own id";

  // The lifetime bound is inclusive: a ticket checked exactly TICKET_LIFETIME_MS after issue is
  // still taken, and one millisecond later it is Expired. A check more than TICKET_CLOCK_SKEW_MS
  // before the issue time is Unknown, not Expired.
  EXPECT_EQ(signer.check(text, NOON + TICKET_LIFETIME_MS, t), TicketFault::None);
  EXPECT_EQ(signer.check(text, NOON + TICKET_LIFETIME_MS + 1, t), TicketFault::Expired);
  EXPECT_EQ(signer.check(text, NOON - TICKET_CLOCK_SKEW_MS - 1, t), TicketFault::Unknown) << "from the future";

  const TicketSigner other(std::vector<std::uint8_t>(32, 8));
  EXPECT_EQ(other.check(text, NOON, t), TicketFault::Unknown);
  std::string later = text;
  later[3] = '2';  // another issue time under the same signature
  // Every text here must be Unknown. The cases are an altered issue time, a signature cut short or
  // lengthened, empty or badly laid out texts, the text without its first three characters, and a
  // well-formed ticket carrying a made-up signature.
  const std::string forged[] = {
      later,
      text.substr(0, text.size() - 1),
      text + "0",
      "",
      "v1.",
      "v1..",
      "v1.1.2.3",
      text.substr(3),
      "v1.1893585600000." + std::string(32, 'a') + "." + std::string(64, 'b'),
  };
  for (const std::string& f : forged) EXPECT_EQ(signer.check(f, NOON, t), TicketFault::Unknown) << f;
}

// The folder is named by the process id and emptied first, so leftovers from earlier runs or other
// processes cannot decide the result.
TEST(SecretFile, IsMadeOnceWholeOwnerOnlyAndReadAgain) {
  const auto dir = std::filesystem::temp_directory_path() / ("orvalith-secret-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "key").string();
  // Servers starting together: one makes the file, and every one reads it
  // whole.
  std::vector<std::future<Secret>> starts;
  // Eight threads load the same missing path at once. Exactly one must report made, and all eight
  // must return identical bytes, so no caller may ever read a partly written key.
  for (int i = 0; i < 8; ++i) starts.push_back(std::async(std::launch::async, [&] { return loadOrCreateSecret(path); }));
  std::vector<Secret> secrets;
  for (auto& s : starts) secrets.push_back(s.get());
  const std::vector<std::uint8_t> made = secrets[0].bytes;
  EXPECT_EQ(made.size(), 65u);  // 64 hex digits and a newline
  EXPECT_EQ(std::count_if(secrets.begin(), secrets.end(), [](const Secret& s) { return s.made; }), 1);
  for (const Secret& s : secrets) EXPECT_EQ(s.bytes, made);
  // Once the file is made, only the owner's read and write bits may be set. Any group or other bit
  // fails this check.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const Secret again = loadOrCreateSecret(path);
  EXPECT_EQ(again.bytes, made);
  EXPECT_FALSE(again.made);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
      << "no draft is left beside it";

  // Each refused with its reason, and the fix where there is one.
  std::ofstream(dir / "short") << "too short";
  // The short file's mode lets only its owner read it, so its refusal must come from holding fewer
  // than 32 bytes.
  std::filesystem::permissions(dir / "short", std::filesystem::perms::owner_read);
  std::ofstream(dir / "shared") << std::string(64, 'a');
  // The shared file holds 64 bytes, which is long enough. It differs from an accepted key by the
  // others-read bit alone, and its error must name the chmod command with the full path.
  std::filesystem::permissions(dir / "shared", std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write |
                                                   std::filesystem::perms::others_read);
  // A named pipe and an owner-only directory must both be refused as not regular files.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder");
  std::filesystem::permissions(dir / "folder", std::filesystem::perms::owner_all);
  // "none/key" lies in a folder that does not exist, so the key can be neither read nor created
  // there.
  const std::pair<std::string, std::string> refused[] = {
      {"short", "holds fewer than 32 bytes"},
      {"shared", "chmod 600 " + (dir / "shared").string()},
      {"fifo", "is not a regular file"},
      {"folder", "is not a regular file"},
      {"none/key", "cannot be made"},
  };
  // Each path must throw std::runtime_error with the expected reason inside its message. Returning
  // normally counts as a failure.
  for (const auto& [name, reason] : refused) {
    try {
      loadOrCreateSecret((dir / name).string());
      ADD_FAILURE() << name << " was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << name << ": " << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

// Trace: three takes at NOON empty the bucket, and the fourth is refused with retry 10. At
// NOON+9000 one second of the wait remains, so retry is 1. At NOON+10000 exactly one token has
// come back, and the take succeeds.
TEST(RateLimiter, ABurstThenTheSteadyRatePerKey) {
  RateLimiter limiter(RateLimit{6, 3});  // one token every 10 s, three at hand
  unsigned retry = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("a", NOON, retry));
  EXPECT_FALSE(limiter.take("a", NOON, retry));
  EXPECT_EQ(retry, 10u);
  EXPECT_TRUE(limiter.take("b", NOON, retry)) << "keys are apart";
  EXPECT_FALSE(limiter.take("a", NOON + 9000, retry));
  EXPECT_EQ(retry, 1u);
  EXPECT_TRUE(limiter.take("a", NOON + 10000, retry));

  // A rate of zero turns limiting off. Every take succeeds, and no key is stored at all.
  RateLimiter none(RateLimit{0, 1});
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(none.take("a", NOON, retry));
  EXPECT_EQ(none.keys(), 0u);
}

// available is asked before the work and charge is paid after it, so a charge may overdraw the
// bucket. Trace: 3 at hand minus 5 leaves 2 owed. At 6 a minute, one unit takes 10 s, so retry is
// 20. At exactly NOON+20000 the balance is zero and still refused; one millisecond later it is
// taken.
TEST(RateLimiter, ABudgetIsChargedAfterItsWorkAndRefusesWhileInDebt) {
  RateLimiter budget(RateLimit{6, 3});  // 6 CPU-seconds a minute, 3 at hand
  unsigned retry = 0;
  EXPECT_TRUE(budget.available("a", NOON, retry));
  budget.charge("a", NOON, 5);  // more than it held: 2 in debt
  EXPECT_FALSE(budget.available("a", NOON, retry));
  EXPECT_EQ(retry, 20u);
  EXPECT_TRUE(budget.available("b", NOON, retry)) << "keys are apart";
  EXPECT_FALSE(budget.available("a", NOON + 20000, retry)) << "paid back, but nothing at hand";
  EXPECT_TRUE(budget.available("a", NOON + 20001, retry));
}

// The second argument caps the kept keys at 4. All ten keys seen at one instant are still let
// through. A minute later, at 60 a minute, every older bucket is full again and dropped, which
// leaves only "late".
TEST(RateLimiter, KeepsNoMoreKeysThanItMayAndForgetsFullBuckets) {
  RateLimiter limiter(RateLimit{60, 2}, 4);
  unsigned retry = 0;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(limiter.take(std::to_string(i) + "k", NOON, retry));
  EXPECT_LE(limiter.keys(), 4u);
  EXPECT_TRUE(limiter.take("late", NOON + 60000, retry));
  EXPECT_EQ(limiter.keys(), 1u) << "a minute later every other bucket is full again";
}

// Each case gives the expected kind, day and fingerprint. A trailing slash, an extra segment, an
// empty day, a missing tail or a near name gives Unknown with both strings empty.
TEST(ApiRoutes, EachPathNamesOneEndpointOrNone) {
  using Kind = ApiRoute::Kind;
  struct Case {
    const char* path;
    Kind kind;
    const char* day;
    const char* fingerprint;
  };
  const Case cases[] = {
      {"/api/health", Kind::Health, "", ""},
      {"/api/ready", Kind::Ready, "", ""},
      {"/api/daily/ticket", Kind::Ticket, "", ""},
      {"/api/daily/2030-01-02/runs", Kind::Submit, "2030-01-02", ""},
      {"/api/daily/2030-01-02/board", Kind::Board, "2030-01-02", ""},
      {"/api/daily/2030-01-02/runs/3F9A-0C21", Kind::Replay, "2030-01-02", "3F9A-0C21"},
      {"/api/daily/2030-01-02/runs/", Kind::Unknown, "", ""},
      {"/api/daily/2030-01-02/runs/a/b", Kind::Unknown, "", ""},
      {"/api/daily/2030-01-02/board/", Kind::Unknown, "", ""},
      {"/api/daily//board", Kind::Unknown, "", ""},
      {"/api/daily/2030-01-02", Kind::Unknown, "", ""},
      {"/api/healthz", Kind::Unknown, "", ""},
      {"/api/", Kind::Unknown, "", ""},
  };
  for (const Case& c : cases) {
    const ApiRoute r = apiRouteOf(c.path);
    EXPECT_EQ(r.kind, c.kind) << c.path;
    EXPECT_EQ(r.day, c.day) << c.path;
    EXPECT_EQ(r.fingerprint, c.fingerprint) << c.path;
  }
  // HEAD is taken on health and on the board. The ticket route takes neither HEAD nor GET.
  EXPECT_TRUE(takesMethod(apiRouteOf("/api/health"), "HEAD"));
  EXPECT_TRUE(takesMethod(apiRouteOf("/api/daily/2030-01-02/board"), "HEAD"));
  EXPECT_FALSE(takesMethod(apiRouteOf("/api/daily/ticket"), "HEAD"));
  EXPECT_FALSE(takesMethod(apiRouteOf("/api/daily/ticket"), "GET"));
  // "/api" itself and anything under "/api/" count as API paths. A longer word that starts with
  // the same letters does not.
  EXPECT_TRUE(isApiPath("/api"));
  EXPECT_TRUE(isApiPath("/api/x"));
  EXPECT_FALSE(isApiPath("/apiary"));
  EXPECT_FALSE(isApiPath("/"));
}

// boardLimitOf reads the raw query string. The default is 50 when limit is absent or only a
// similar key is present. Values above 200, including ones too large for an int, become 200. Zero,
// negatives, an empty value or trailing characters give nullopt.
TEST(ApiRoutes, BoardLimitDefaultsTo50AndStopsAt200) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"", 50},
      {"limit=10", 10},
      {"x=1&limit=200", 200},
      {"limit=201", 200},
      {"limit=99999999999999999999", 200},
      {"limit=0", std::nullopt},
      {"limit=-3", std::nullopt},
      {"limit=", std::nullopt},
      {"limit=5x", std::nullopt},
      {"limit=1.5", std::nullopt},
      {"limits=3", 50},
  };
  for (const auto& [query, limit] : cases) EXPECT_EQ(boardLimitOf(query), limit) << query;
}

TEST(BoardPageFiles, AFileInsideTheFolderThePageForItsAddressesOrNothing) {
  const auto base = std::filesystem::temp_directory_path() / ("orvalith-dist-" + std::to_string(::getpid()));
  const auto dir = base / "dist";
  std::filesystem::remove_all(base);
  // PageFiles must refuse a folder that does not exist, and then a folder that lacks index.html.
  EXPECT_THROW(PageFiles{dir.string()}, std::runtime_error);
  std::filesystem::create_directories(dir / "assets");
  EXPECT_THROW(PageFiles{dir.string()}, std::runtime_error) << "a folder without the page";
  std::ofstream(dir / "index.html") << "<p>page";
  std::ofstream(dir / "assets" / "index-1.js") << "export {};";
  std::ofstream(dir / "manifest.webmanifest") << "{}";
  // secret.txt sits beside dist, outside the served folder, so any path that reaches it shows an
  // escape.
  std::ofstream(base / "secret.txt") << "no";
  const PageFiles files(dir.string());
  struct Case {
    const char* path;
    const char* bytes;  // null: no file (404)
    const char* type;
  };
  // Paths are percent-decoded and their dot segments resolved before the lookup, and the match is
  // case-sensitive. "/", "/assets" and "/nothing/here" get the page, while "/robots.txt" and
  // "/assets/missing" get nothing. Climbing out, plain or encoded, a decoded NUL, and bad or
  // cut-short escapes also find no file.
  const Case cases[] = {
      {"/assets/index-1.js", "export {};", "text/javascript; charset=utf-8"},
      {"/assets/./index-1.js", "export {};", "text/javascript; charset=utf-8"},
      {"/x/../assets/index-1.js", "export {};", "text/javascript; charset=utf-8"},
      {"/assets/index%2d1.js", "export {};", "text/javascript; charset=utf-8"},
      {"/manifest.webmanifest", "{}", "application/manifest+json"},
      {"/", "<p>page", "text/html; charset=utf-8"},
      {"/assets", "<p>page", "text/html; charset=utf-8"},
      {"/nothing/here", "<p>page", "text/html; charset=utf-8"},
      {"/robots.txt", nullptr, nullptr},
      {"/assets/missing", nullptr, nullptr},
      {"/ASSETS/INDEX-1.JS", nullptr, nullptr},
      {"/../secret.txt", nullptr, nullptr},
      {"/%2e%2e/secret.txt", nullptr, nullptr},
      {"/assets/..%2f..%2fsecret.txt", nullptr, nullptr},
      {"/%00", nullptr, nullptr},
      {"/%zz", nullptr, nullptr},
      {"/%2", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const PageFile* f = files.find(c.path);
    ASSERT_EQ(f != nullptr, c.bytes != nullptr) << c.path;
    if (!f) continue;
    EXPECT_EQ(f->plain.bytes, c.bytes) << c.path;
    EXPECT_EQ(f->contentType, c.type) << c.path;
    // page is true only for the index.html bytes, whether asked for as "/" or given as the
    // fallback.
    EXPECT_EQ(f->page, std::string(c.bytes) == "<p>page") << c.path;
  }
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace orvalith::board
